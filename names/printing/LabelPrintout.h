#pragma once

#include "printing/CardPrintout.h"
#include "printing/LabelGeometry.h"

namespace names {

// Sheets of labels: the template's geometry places one card a label, the card's text
// in the label font size from its label's top; the job prints on the sheet the
// template names (page_width x page_height), all of it printable.
class LabelPrintout : public CardPrintout {
public:
    LabelPrintout(CardStore* store, const vel::ResourceModule* module);
    ~LabelPrintout() override;

    // Reads the geometry from the same file too, and asks for its sheet.
    bool LoadTemplate(const std::string& path) override;
    const LabelGeometry& Geometry() const { return geometry_; }

    void PrintPage(vel::HostPort& port) override;
    // The label outlines at one eighth of their size in points, clipped to frame.
    void DrawPreview(vel::HostPort& port, vel::Rect frame) const override;

protected:
    LabelPrintout(NamesLayout layout, CardStore* store, const vel::ResourceModule* module);
    // Prints the card in one label's text rectangle (device pixels).
    virtual void PrintLabel(vel::HostPort& port, const vel::HostRecord& card, vel::Rect text);

private:
    LabelGeometry geometry_;
};

}  // namespace names
