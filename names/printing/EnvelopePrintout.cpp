/*
 * Prints an envelope: the user's return address line by line from the top of the text rectangle,
 * then the addressee's card through the template, centred but never higher than where the return
 * address ended. ReturnLines builds the address as lines of pieces, and PrintLabel draws the
 * pieces and tracks the height they use.
 */
#include "printing/EnvelopePrintout.h"

#include <algorithm>

#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "printing/TemplateRenderer.h"

namespace names {
namespace {

// The addressee's block, assumed 3 inches by 1, in points.
constexpr int kBlockWidth = 216;
constexpr int kBlockHeight = 72;
// City, state and zip of the return address stand this many device pixels apart.
constexpr int kGap = 16;

// Splits at line feeds, drops one trailing carriage return and skips empty lines: "1 Elm
// St\r\n\r\nFlat 2" adds two lines. After the last piece, at becomes text.size() + 1, which ends
// the loop.
void AddLines(std::vector<std::vector<std::string>>& lines, const std::string& text) {
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back({std::move(line)});
        }
        at = end + 1;
    }
}

}  // namespace

EnvelopePrintout::EnvelopePrintout(CardStore* store, const vel::ResourceModule* module)
    : LabelPrintout(NamesLayout::kEnvelope, store, module) {}

EnvelopePrintout::~EnvelopePrintout() = default;

std::vector<std::vector<std::string>> EnvelopePrintout::ReturnLines(const vel::UserInfo& user) {
    std::vector<std::vector<std::string>> lines;
    AddLines(lines, user.name);
    AddLines(lines, user.company);
    AddLines(lines, user.address);
    // Empty parts are left out here, so they leave no double gap: "Reno", no state and "89501"
    // make a line of two pieces.
    std::vector<std::string> place;
    for (const std::string* part : {&user.city, &user.state, &user.zip}) {
        if (!part->empty()) {
            place.push_back(*part);
        }
    }
    if (!place.empty()) {
        lines.push_back(std::move(place));
    }
    return lines;
}

void EnvelopePrintout::PrintLabel(vel::HostPort& port, const vel::HostRecord& card,
                                  vel::Rect text) {
    const vel::HostFont font = PrintFont(Geometry().fontSize);
    const int line = port.MeasureFont(font).Height();
    int below = text.top;
    if (Options().returnAddress) {
        port.PushClip(text);
        // Set before the loop because TextWidth is given no font and must measure in the one the
        // pieces are drawn with.
        port.SetFont(font);
        for (const std::vector<std::string>& pieces : ReturnLines(Options().user)) {
            // A line that would cross the bottom is dropped along with those after it, not cut.
            if (below + line > text.bottom) {
                break;
            }
            int x = text.left;
            for (const std::string& piece : pieces) {
                port.DrawText(vel::Point{int16_t(x), int16_t(below)}, piece);
                x += port.TextWidth(piece) + kGap;
            }
            below += line;
        }
        port.PopClip();
    }
    // Centred, but held at the left edge when the block is wider than the rectangle. A block of
    // 300 pixels starts 150 in from the left of a 600 pixel rectangle; in one of 200 the offset of
    // -50 is raised to 0.
    const int left = std::max<int>(text.left, text.left + (text.Width() - X(kBlockWidth)) / 2);
    const int top = std::max<int>(below, text.top + (text.Height() - Y(kBlockHeight)) / 2);
    // No height is left for the addressee, as with an empty rectangle.
    if (top >= text.bottom) {
        return;
    }
    const TemplateRenderer renderer(*this, *Template(), {Geometry().fontSize, true, false});
    renderer.Print(port, card, vel::MakeRect(left, top, text.right, text.bottom), true);
}

}  // namespace names
