/*
 * Lays out one card by turning each template line into placed runs of text, which go out together
 * once the line's height is known. The vertical position runs through the whole card, while the
 * horizontal position, style and trimming start afresh on each line. Measuring and drawing share
 * this path and differ only in the clip and the draw calls, so both reach the same height. The
 * printable and the template are held by reference and must outlive the renderer.
 */
#include "printing/TemplateRenderer.h"

#include <algorithm>

#include <velcore/HostPort.h>
#include <velcore/HostPrintable.h>
#include <velcore/RecordAccessor.h>

#include "core/NameIds.h"

namespace names {
namespace {

// What is left out of the literal after an empty field.
constexpr std::string_view kTrimmed = " ,";

// A field's text on one line: its line breaks and tabs become blanks.
std::string OneLine(std::string text) {
    for (char& c : text) {
        // The unsigned cast matters: where char is signed, bytes from 0x80 up would be negative
        // and non-ASCII text would turn into blanks.
        if (uint8_t(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

// One piece of text of a line, placed.
struct Run {
    int x = 0;
    vel::HostFont font;
    std::string text;
};

}  // namespace

TemplateRenderer::TemplateRenderer(const vel::HostPrintable& printable,
                                   const PrintTemplate& lines, Style style)
    : printable_(printable), template_(lines), style_(style) {}

TemplateRenderer::Result TemplateRenderer::Print(vel::HostPort& port, const vel::HostRecord& card,
                                                 vel::Rect box, bool draw) const {
    Result result;
    // A box without area holds no line, so only an empty template is complete in it. This return
    // comes before PushClip, so there is nothing to pop.
    if (box.Width() <= 0 || box.Height() <= 0) {
        result.complete = template_.Lines().empty();
        return result;
    }
    const vel::ConstRecordAccessor fields(&card);
    const vel::HostFont body = printable_.PrintFont(style_.bodyPoints);
    const int bodyHeight = port.MeasureFont(body).Height();
    int y = box.top;
    // The line loop below is left by break, not by return, so that the matching PopClip is
    // reached.
    if (draw) {
        port.PushClip(box);
    }
    // Places the runs of one line; false when the line does not fit.
    const auto emit = [&](const std::vector<Run>& runs, int height) {
        // A line ending exactly at the bottom fits: with y at 90 and the bottom at 100, a height
        // of 10 passes and 11 does not. On refusal y stays put, so the result's height counts
        // fitted lines alone.
        if (y + height > box.bottom) {
            return false;
        }
        if (draw) {
            int ascent = 0;
            for (const Run& run : runs) {
                ascent = std::max<int>(ascent, port.MeasureFont(run.font).ascent);
            }
            for (const Run& run : runs) {
                port.SetFont(run.font);
                // Puts the runs on one baseline. On a line at 100, runs with ascents 10 and 14 get
                // the tops 104 and 100, and both baselines lie at 114.
                const int top = y + ascent - port.MeasureFont(run.font).ascent;
                port.DrawText(vel::Point{int16_t(run.x), int16_t(top)}, run.text);
            }
        }
        y += height;
        return true;
    };

    for (const PrintTemplate::Line& line : template_.Lines()) {
        bool hasField = false;
        bool anyFilled = false;
        for (const TemplateItem& item : line) {
            if (item.kind == TemplateItem::kField) {
                hasField = true;
                anyFilled = anyFilled || !fields.GetFieldText(FieldTag(item.field)).empty();
            }
        }
        // A line whose fields are all empty on this card takes no room, and its literal text goes
        // with it. A line without fields stays, even one with no items.
        if (hasField && !anyFilled) {
            continue;
        }
        std::vector<Run> runs;
        int x = box.left;
        uint16_t styleBits = 0;
        bool heading = false;
        bool trimNext = false;
        // The body height is the least a line takes, so a line without runs still leaves a gap;
        // larger fonts raise it in add.
        int height = bodyHeight;
        bool fitted = true;
        const auto font = [&] {
            // Heading wins over the style bits. The larger size is a quarter more in whole points:
            // 8 gives 10, and 9 gives 11.
            if (heading) {
                return style_.headingBold
                           ? printable_.PrintFont(style_.bodyPoints, vel::HostFont::kBold)
                           : printable_.PrintFont(style_.bodyPoints * 125 / 100);
            }
            return printable_.PrintFont(style_.bodyPoints, styleBits);
        };
        const auto add = [&](std::string text) {
            // Leaving before the font is measured keeps an empty piece in large type from raising
            // the line.
            if (text.empty()) {
                return;
            }
            Run run{x, font(), std::move(text)};
            height = std::max<int>(height, port.MeasureFont(run.font).Height());
            x += port.MeasureText(run.font, run.text);
            runs.push_back(std::move(run));
        };
        for (const TemplateItem& item : line) {
            // The flag lasts for one item: a style switch between the empty field and the text
            // uses it up.
            const bool trim = trimNext;
            trimNext = false;
            switch (item.kind) {
                case TemplateItem::kIndent:
                    // The indent counts from the box's left and not from the current x, so it can
                    // also move back. Negative numbers count as 0.
                    x = box.left + printable_.X(std::max(0, item.number));
                    break;
                case TemplateItem::kVertical:
                    break;
                case TemplateItem::kPlain:
                    styleBits = 0;
                    heading = false;
                    break;
                case TemplateItem::kBold:
                    // Bold and italic add up until <*p> or <*h> clears them.
                    styleBits |= vel::HostFont::kBold;
                    heading = false;
                    break;
                case TemplateItem::kItalic:
                    styleBits |= vel::HostFont::kItalic;
                    heading = false;
                    break;
                case TemplateItem::kHeading:
                    heading = true;
                    styleBits = 0;
                    break;
                case TemplateItem::kField: {
                    const std::string text = fields.GetFieldText(FieldTag(item.field));
                    if (text.empty()) {
                        trimNext = true;
                        break;
                    }
                    if (item.field == kNotes && style_.wrapNotes) {
                        // The notes break into lines within the rest of the box.
                        port.SetFont(font());
                        // WrapText is given no font, so the one set on the port just above has to
                        // match the one add uses. The width is what remains right of x, at least 1
                        // when an indent lies beyond the box.
                        const std::vector<std::string> wrapped =
                            port.WrapText(text, std::max(1, box.right - x));
                        for (size_t i = 0; i < wrapped.size(); ++i) {
                            // The last piece is not emitted here: it stays in the runs, so that
                            // items after the notes continue on its line.
                            if (i + 1 == wrapped.size()) {
                                add(wrapped[i]);
                                break;
                            }
                            // Each further piece starts where the notes began; add moves x on, so
                            // the start is saved first.
                            const int left = x;
                            add(wrapped[i]);
                            if (!emit(runs, height)) {
                                fitted = false;
                                break;
                            }
                            // Text ahead of the notes went out with the first piece and would be
                            // drawn again if the runs were kept.
                            runs.clear();
                            height = bodyHeight;
                            x = left;
                        }
                        break;
                    }
                    add(OneLine(text));
                    break;
                }
                case TemplateItem::kText: {
                    std::string_view text = item.text;
                    if (trim) {
                        // After an empty city, ", Ohio" prints as "Ohio", and a literal of blanks
                        // and commas alone disappears.
                        const size_t first = text.find_first_not_of(kTrimmed);
                        text = first == std::string_view::npos ? std::string_view{}
                                                               : text.substr(first);
                    }
                    add(std::string(text));
                    break;
                }
            }
            // The breaks above leave only the inner loop and the switch, so the flag has to end
            // the item loop.
            if (!fitted) {
                break;
            }
        }
        // The flag is tested first, so that runs refused within the notes are not tried again.
        if (!fitted || !emit(runs, height)) {
            result.complete = false;
            break;
        }
    }
    if (draw) {
        port.PopClip();
    }
    result.height = y - box.top;
    return result;
}

}  // namespace names
