/*
 * Prints sheets of labels from a template file that supplies both the card text and the label
 * geometry. LoadTemplate must succeed first, since it fills the geometry that PrintPage and
 * DrawPreview read and sets the sheet size. PrintPage then walks the slots of one page and takes
 * one card from the queue for each.
 */
#include "printing/LabelPrintout.h"

#include <algorithm>

#include <velcore/Colour.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "printing/TemplateFile.h"
#include "printing/TemplateRenderer.h"

namespace names {
namespace {

// A sheet larger than this many points is no sheet a printer takes.
constexpr int32_t kLargestSheet = 14400;

}  // namespace

LabelPrintout::LabelPrintout(CardStore* store, const vel::ResourceModule* module)
    : LabelPrintout(NamesLayout::kLabels, store, module) {}

LabelPrintout::LabelPrintout(NamesLayout layout, CardStore* store, const vel::ResourceModule* module)
    : CardPrintout(layout, store, module) {}

LabelPrintout::~LabelPrintout() = default;

bool LabelPrintout::LoadTemplate(const std::string& path) {
    // Cleared before the base class reads anything, so a failed load doesn't leave the previous
    // template's geometry behind.
    geometry_ = LabelGeometry{};
    if (!NamesPrintout::LoadTemplate(path)) {
        return false;
    }
    if (const std::unique_ptr<vel::ProfileFile> file = OpenTemplateFile(path)) {
        geometry_ = LabelGeometry::Read(*file);
    }
    // The sheet the template measures from; one it cannot mean is a letter sheet.
    const bool sensible = geometry_.pageWidth > 0 && geometry_.pageHeight > 0 &&
                          geometry_.pageWidth <= kLargestSheet &&
                          geometry_.pageHeight <= kLargestSheet;
    // The casts cannot overflow: both sides were checked to lie in 1 to 14400, and int16_t holds
    // up to 32767.
    SetSheet(int16_t(sensible ? geometry_.pageWidth : 612),
             int16_t(sensible ? geometry_.pageHeight : 792));
    return true;
}

void LabelPrintout::PrintPage(vel::HostPort& port) {
    BeginPage(port);
    const vel::Rect printable = ToDevice(vel::MakeRect(0, 0, PageWidth(), PageHeight()));
    for (const LabelGeometry::Slot& slot :
         geometry_.Slots(printable, DpiX(), DpiY(), CardsLeft())) {
        // A slot with an empty text rectangle prints nothing but still uses up its card.
        if (!slot.text.IsEmpty()) {
            PrintLabel(port, *FrontCard(), slot.text);
        }
        // Popped only after printing, because PrintLabel works on a reference to the front card's
        // record.
        PopCard();
    }
}

void LabelPrintout::PrintLabel(vel::HostPort& port, const vel::HostRecord& card, vel::Rect text) {
    // Template() is null after a failed load; HasNextPage returns false in that state.
    const TemplateRenderer renderer(*this, *Template(), {geometry_.fontSize, true, false});
    renderer.Print(port, card, text, true);
}

void LabelPrintout::DrawPreview(vel::HostPort& port, vel::Rect frame) const {
    port.PushClip(frame);
    port.SetForeColour(vel::kBlack);
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    for (const vel::Rect& outline : geometry_.PreviewRects(frame)) {
        port.FrameRect(outline);
    }
    port.PopClip();
}

}  // namespace names
