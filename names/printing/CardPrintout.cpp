/*
 * Prints queued cards through a template, reading the front card with FrontCard and dropping it
 * with PopCard once it is drawn. PrintPage starts the page, then either stacks as many cards as
 * fit under a header of their letters or gives one card a page under its name. Both ways read the
 * front card and the template at once, so a page needs a queue that isn't empty and a template in
 * place. What a page leaves in the queue starts the next one.
 */
#include "printing/CardPrintout.h"

#include <velcore/Colour.h>
#include <velcore/HostPort.h>
#include <velcore/RecordAccessor.h>
#include <velcore/RectMath.h>

#include "core/NameIds.h"
#include "printing/TemplateRenderer.h"

namespace names {
namespace {

constexpr int kBodyPoints = 8;
constexpr int kHeaderPoints = 18;
// The header and the text stand this far in from the page's sides.
constexpr int kInset = 6;

}  // namespace

CardPrintout::CardPrintout(NamesLayout layout, CardStore* store, const vel::ResourceModule* module)
    : NamesPrintout(layout, store, module) {}

CardPrintout::~CardPrintout() = default;

std::string CardPrintout::LetterRange(const std::string& first, const std::string& last) {
    return first == last ? first : first + "-" + last;
}

// With neither a first nor a last name the company is returned as it stands, so the result is
// empty when all three fields are.
std::string CardPrintout::ContactName(const vel::HostRecord& card) {
    const vel::ConstRecordAccessor fields(&card);
    const std::string first = fields.GetFieldText(FieldTag(kFirstName));
    const std::string last = fields.GetFieldText(FieldTag(kLastName));
    if (!first.empty() && !last.empty()) {
        return first + " " + last;
    }
    if (!first.empty()) {
        return first;
    }
    if (!last.empty()) {
        return last;
    }
    return fields.GetFieldText(FieldTag(kCompany));
}

void CardPrintout::PrintPage(vel::HostPort& port) {
    BeginPage(port);
    if (Layout() == NamesLayout::kContacts) {
        PrintContactPage(port);
        return;
    }
    PrintListingPage(port);
}

void CardPrintout::PrintListingPage(vel::HostPort& port) {
    const vel::Rect page = ToDevice(vel::MakeRect(0, 0, PageWidth(), PageHeight()));
    const vel::Rect text = vel::InsetRect(page, X(kInset), 0);
    const vel::HostFont header = PrintFont(kHeaderPoints, kStyleBold);
    const int headerHeight = port.MeasureFont(header).Height();
    const int line = port.MeasureFont(PrintFont(kBodyPoints)).Height();
    const TemplateRenderer renderer(*this, *Template(), {kBodyPoints, false, true});

    // Taken before the loop, because PopCard moves the front of the queue on and the header still
    // needs the letter the page began with.
    const std::string firstLetter = LetterOf(*FrontCard());
    std::string lastLetter = firstLetter;
    int y = page.top + headerHeight;
    bool first = true;
    while (FrontCard()) {
        const vel::HostRecord& card = *FrontCard();
        const vel::Rect box = vel::MakeRect(text.left, y + line, text.right, page.bottom);
        // This pass measures without drawing, in the same box as the drawing pass below, so a card
        // that doesn't fit stays in the queue for the next page.
        const TemplateRenderer::Result measured = renderer.Print(port, card, box, false);
        const bool fits = measured.complete && box.top + measured.height + line <= page.bottom;
        // The first card is drawn whether it fits or not. Otherwise a card taller than the page
        // would never leave the queue.
        if (!fits && !first) {
            break;
        }
        // The rule belongs above a card that follows another, so it waits until that card is known
        // to fit. The pen goes back to 1 before the template draws.
        if (!first) {
            port.SetForeColour(vel::kBlack);
            port.SetPen(vel::HostPort::PenStyle::kSolid, Thickness(1, 2));
            port.DrawLine(vel::Point{text.left, int16_t(y)}, vel::Point{int16_t(text.right - 1), int16_t(y)});
            port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
        }
        // A card taller than a page has one of its own, cut at its bottom.
        const TemplateRenderer::Result drawn = renderer.Print(port, card, box, true);
        lastLetter = LetterOf(card);
        PopCard();
        // y is now where the next rule would go, a blank line below this card; the next box starts
        // another line below that.
        y = box.top + drawn.height + line;
        first = false;
        if (!fits) {
            break;
        }
    }
    // With the queue empty the range runs to the end of the alphabet: a last page with cards from
    // M to R is headed "M-Z". Sorted by zip, it ends in a blank instead.
    if (!FrontCard()) {
        lastLetter = Options().sortField == kZip ? " " : "Z";
    }
    // The header is drawn last, though it stands at the top, because the loop decides the page's
    // last letter.
    port.SetFont(header);
    port.SetForeColour(vel::kBlack);
    port.DrawTextIn(vel::MakeRect(text.left, page.top, text.right, page.top + headerHeight),
                    LetterRange(firstLetter, lastLetter));
}

void CardPrintout::PrintContactPage(vel::HostPort& port) {
    const vel::Rect page = ToDevice(vel::MakeRect(0, 0, PageWidth(), PageHeight()));
    const vel::Rect text = vel::InsetRect(page, X(kInset), 0);
    const vel::HostFont header = PrintFont(kHeaderPoints);
    const int headerHeight = port.MeasureFont(header).Height();
    const int line = port.MeasureFont(PrintFont(kBodyPoints)).Height();
    const vel::HostRecord& card = *FrontCard();
    port.SetFont(header);
    port.DrawTextIn(vel::MakeRect(text.left, page.top, text.right, page.top + headerHeight),
                    ContactName(card));
    const TemplateRenderer renderer(*this, *Template(), {kBodyPoints, false, true});
    renderer.Print(port, card,
                   vel::MakeRect(text.left, page.top + headerHeight + line, text.right, page.bottom),
                   true);
    PopCard();
}

}  // namespace names
