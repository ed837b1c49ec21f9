#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostFont.h"

namespace vel {

class HostPort;
class HostPrinter;

// What a print job prints: the calendar's day, week and month pages, and later the
// address book's and the to-do list's. The base lays a page out for one of the four
// paper sizes of a paper organizer, places it on the printer's sheet, converts points
// (1/72 inch) into the device's pixels, and draws the marks every printout shares:
// the cutting guides, the "more" mark, the title.
//
// A subclass says what its pages are (HasNextPage, PrintPage); the job calls Start
// once with the printer, then PrintPage while HasNextPage.
class VEL_EXPORT HostPrintable {
public:
    // The paper sizes in inches, width by height as the page stands.
    enum PaperSize : int16_t { k3x6 = 0, k4x6 = 1, k5x8 = 2, k85x11 = 3 };
    static constexpr int kPaperSizes = 4;
    // "3 x 6", "4 x 6", "5 x 8", "8.5 x 11"; a size outside them reads as "8.5 x 11".
    static const char* PaperName(int size);
    static PaperSize PaperOf(int size);

    // Font style numbers of the printouts: 1 bold, 3 bold italic (the HostFont bits).
    static constexpr uint16_t kStyleBold = HostFont::kBold;
    static constexpr uint16_t kStyleBanner = HostFont::kBold | HostFont::kItalic;

    HostPrintable();
    virtual ~HostPrintable();
    HostPrintable(const HostPrintable&) = delete;
    HostPrintable& operator=(const HostPrintable&) = delete;

    // ---- Settings (before Start) ----
    void SetPaperSize(int size) { paper_ = PaperOf(size); }
    PaperSize Paper() const { return paper_; }
    // Cutting guides are drawn around a page smaller than its sheet.
    void SetGuides(bool on) { guides_ = on; }
    bool Guides() const { return guides_; }
    void SetTitle(std::string_view title) { title_ = title; }
    const std::string& Title() const { return title_; }
    // The typeface of the print fonts ("Arial" unless told).
    void SetTypeface(std::string_view name) { typeface_ = name; }
    // A sheet of its own, width by height in points as it stands (a sheet of labels,
    // an envelope): the job prints on it with all of it printable, so that what is
    // measured from the sheet's edges lands there, and the page is the whole sheet.
    // 0 x 0: the printer's paper, as set up.
    void SetSheet(int16_t widthPoints, int16_t heightPoints);
    bool HasSheet() const { return sheetWidth_ > 0 && sheetHeight_ > 0; }
    int16_t SheetWidth() const { return sheetWidth_; }
    int16_t SheetHeight() const { return sheetHeight_; }

    // ---- The job's side ----
    // Takes the printer's resolution and sheet, and lays the page out on it.
    virtual void Start(const HostPrinter& printer);
    virtual bool HasNextPage() const = 0;
    // Draws the next page on port (a page of the job's surface).
    virtual void PrintPage(HostPort& port) = 0;
    // A picture of the page as printed, fitted into frame (the print dialog's preview
    // frame): the sheet, the page on it and its header and body. Printouts that draw
    // a preview of their own override it.
    virtual void DrawPreview(HostPort& port, Rect frame) const;

    // ---- Page geometry, in points from the page's top-left corner ----
    // The page's size in points for the paper and the printer's orientation: a small
    // size on a landscape sheet lies on its side.
    int16_t PageWidth() const { return pageWidth_; }
    int16_t PageHeight() const { return pageHeight_; }
    Rect HeaderRect() const;
    Rect BodyRect() const;
    bool IsLandscape() const { return landscape_; }
    int16_t DpiX() const { return dpiX_; }
    int16_t DpiY() const { return dpiY_; }

    // ---- Points to device pixels (points x dpi / 72, integer arithmetic) ----
    // num/den points: 32/3 points is X(32, 3).
    int16_t X(int num, int den = 1) const;
    int16_t Y(int num, int den = 1) const;
    // A rectangle in points on the page, in device pixels on the sheet.
    Rect ToDevice(Rect points) const;
    // A width in points as device pixels, at least one pixel.
    int16_t Thickness(int num, int den = 1) const;

    // ---- Shared marks ----
    // A print font: size in points, style bits; the port scales it to its device.
    HostFont PrintFont(int points, uint16_t style = 0) const;
    // Cutting guides at the corners of the page, outside it, when they are on and
    // the page is smaller than the sheet.
    void DrawGuides(HostPort& port) const;
    // The host's "more" mark: a small right-pointing triangle whose tip ends at the
    // right of box (device pixels), centred in its height.
    void DrawMoreMark(HostPort& port, Rect box) const;
    // The title, centred in box in the port's font.
    void DrawTitle(HostPort& port, Rect box) const;

private:
    PaperSize paper_ = k85x11;
    bool guides_ = false;
    std::string title_;
    std::string typeface_ = "Arial";
    int16_t sheetWidth_ = 0;
    int16_t sheetHeight_ = 0;
    bool landscape_ = false;
    int16_t dpiX_ = 72;
    int16_t dpiY_ = 72;
    int16_t pageWidth_ = 612;
    int16_t pageHeight_ = 792;
    // Where the page lies on the sheet, in device pixels.
    Point origin_{};
    Rect paper_rect_{};
};

}  // namespace vel
