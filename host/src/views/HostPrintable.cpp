/*
 * Lays out a printed page in points and converts it to the printer's units. Start comes first: it
 * takes the resolution, paper and orientation from the printer and works out the page's size and
 * origin, on which the rectangles and conversions rest. HeaderRect and BodyRect are in points from
 * the page's corner, and ToDevice places them on the sheet. The preview uses the same conversion
 * and then shrinks the result into a frame on the screen.
 */
#include "velcore/HostPrintable.h"

#include <algorithm>

#include "velcore/Colour.h"
#include "velcore/HostPort.h"
#include "velcore/HostPrinter.h"
#include "velcore/RectMath.h"

namespace vel {
namespace {

// One row of the paper table. Rows are looked up by PaperSize value, so their order must follow
// that enumeration.
struct PaperPoints {
    const char* name;
    int16_t width;
    int16_t height;
    int16_t header;
};

// The paper sizes in points as they stand upright, and the height of their header:
// the big date figures and the small month need 80 points, a letter page gets more.
constexpr PaperPoints kPapers[HostPrintable::kPaperSizes] = {
    {"3 x 6", 216, 432, 80},
    {"4 x 6", 288, 432, 80},
    {"5 x 8", 360, 576, 80},
    {"8.5 x 11", 612, 792, 96},
};

// Cutting guides: marks this far from the page's corners, this long.
constexpr int kGuideGap = 4;
constexpr int kGuideLength = 18;

// Converts num/den points to device units, with 72 points to the inch. Multiplying before dividing
// keeps fractions of a point: half a point at 600 dpi is 600 / 144, which gives 4, while dividing
// first would give 0.
int Scale(int num, int den, int dpi) {
    return num * dpi / (72 * den);
}

}  // namespace

const char* HostPrintable::PaperName(int size) {
    return kPapers[PaperOf(size)].name;
}

HostPrintable::PaperSize HostPrintable::PaperOf(int size) {
    // A number outside the known sizes falls back to the full page, so the result can index the
    // paper table.
    return size >= k3x6 && size <= k85x11 ? PaperSize(size) : k85x11;
}

HostPrintable::HostPrintable() = default;

void HostPrintable::SetSheet(int16_t widthPoints, int16_t heightPoints) {
    // One dimension that isn't positive clears both, so a sheet can't be left with a width and no
    // height.
    const bool set = widthPoints > 0 && heightPoints > 0;
    sheetWidth_ = set ? widthPoints : 0;
    sheetHeight_ = set ? heightPoints : 0;
}

HostPrintable::~HostPrintable() = default;

void HostPrintable::Start(const HostPrinter& printer) {
    // The resolution is a divisor further down, so it is kept at 1 or more.
    dpiX_ = std::max<int16_t>(printer.DpiX(), 1);
    dpiY_ = std::max<int16_t>(printer.DpiY(), 1);
    landscape_ = printer.IsLandscape();
    paper_rect_ = printer.PaperRect();
    const Rect printable = printer.PageRect();
    const PaperPoints& paper = kPapers[paper_];
    if (paper_ == k85x11 || HasSheet()) {
        // The full size is the sheet itself: the page is what the device prints on.
        pageWidth_ = int16_t(printable.Width() * 72 / dpiX_);
        // Device units back to points: a printable height of 6300 at 600 dpi makes a page of 756
        // points.
        pageHeight_ = int16_t(printable.Height() * 72 / dpiY_);
        origin_ = Point{printable.left, printable.top};
        return;
    }
    // The table holds upright sizes, so landscape swaps them: 4 x 6 becomes 432 wide and 288 high.
    // The header height is not swapped.
    pageWidth_ = landscape_ ? paper.height : paper.width;
    pageHeight_ = landscape_ ? paper.width : paper.height;
    // A small page sits in the middle of the sheet, inside what the device prints.
    const int width = Scale(pageWidth_, 1, dpiX_);
    const int height = Scale(pageHeight_, 1, dpiY_);
    // Centred on the paper, not on the printable area. On paper 5100 wide starting at 0, a page of
    // 288 points at 600 dpi is 2400 wide and starts at 1350.
    int left = paper_rect_.left + (paper_rect_.Width() - width) / 2;
    int top = paper_rect_.top + (paper_rect_.Height() - height) / 2;
    // Moves the page inside the printable area if centring put it partly outside. A page wider
    // than that area would put the upper limit below the lower one, which std::clamp doesn't
    // allow, so the limit is raised and the page starts at the left edge.
    left = std::clamp(left, int(printable.left), std::max<int>(printable.left, printable.right - width));
    top = std::clamp(top, int(printable.top), std::max<int>(printable.top, printable.bottom - height));
    origin_ = Point{int16_t(left), int16_t(top)};
}

Rect HostPrintable::HeaderRect() const {
    // The header height comes from the chosen paper even when the printable has a sheet of its
    // own.
    return MakeRect(0, 0, pageWidth_, kPapers[paper_].header);
}

Rect HostPrintable::BodyRect() const {
    return MakeRect(0, kPapers[paper_].header, pageWidth_, pageHeight_);
}

int16_t HostPrintable::X(int num, int den) const {
    return int16_t(Scale(num, den, dpiX_));
}

int16_t HostPrintable::Y(int num, int den) const {
    return int16_t(Scale(num, den, dpiY_));
}

Rect HostPrintable::ToDevice(Rect points) const {
    // X and Y only scale; the origin is added here, so used alone they suit lengths and not
    // positions.
    return MakeRect(origin_.x + X(points.left), origin_.y + Y(points.top),
                    origin_.x + X(points.right), origin_.y + Y(points.bottom));
}

int16_t HostPrintable::Thickness(int num, int den) const {
    // Half a point at 72 dpi comes to 0, so at least one unit is kept. The horizontal resolution
    // serves for lines in both directions.
    return std::max<int16_t>(1, X(num, den));
}

HostFont HostPrintable::PrintFont(int points, uint16_t style) const {
    return HostFont{typeface_, int16_t(points), style};
}

void HostPrintable::DrawGuides(HostPort& port) const {
    // A page that fills its sheet has no edges to cut along.
    if (!guides_ || paper_ == k85x11 || HasSheet()) {
        return;
    }
    const Rect page = ToDevice(MakeRect(0, 0, pageWidth_, pageHeight_));
    port.SetForeColour(kBlack);
    port.SetPen(HostPort::PenStyle::kSolid, Thickness(1, 2));
    const int gapX = X(kGuideGap);
    const int gapY = Y(kGuideGap);
    const int lengthX = X(kGuideLength);
    const int lengthY = Y(kGuideLength);
    for (const int x : {int(page.left), int(page.right)}) {
        for (const int y : {int(page.top), int(page.bottom)}) {
            // These signs point away from the page, so the marks stay off the printed area. At 72
            // dpi the horizontal mark at the left edge runs from 4 to 22 units outside it.
            const int outX = x == page.left ? -1 : 1;
            const int outY = y == page.top ? -1 : 1;
            // A short line along each edge, beyond the corner: where the knife goes.
            port.DrawLine(Point{int16_t(x + outX * gapX), int16_t(y)},
                          Point{int16_t(x + outX * (gapX + lengthX)), int16_t(y)});
            port.DrawLine(Point{int16_t(x), int16_t(y + outY * gapY)},
                          Point{int16_t(x), int16_t(y + outY * (gapY + lengthY))});
        }
    }
    // The pen goes back to one unit, so the guide's thickness doesn't carry over to what is drawn
    // next.
    port.SetPen(HostPort::PenStyle::kSolid, 1);
}

void HostPrintable::DrawMoreMark(HostPort& port, Rect box) const {
    // A triangle pointing right, six points high and five wide at most, less in a smaller box. Its
    // tip touches the box's right edge.
    const int height = std::min(box.Height(), int(Y(6)));
    const int width = std::min(box.Width(), int(X(5)));
    const int top = box.top + (box.Height() - height) / 2;
    const Point corners[] = {Point{int16_t(box.right - width), int16_t(top)},
                             Point{box.right, int16_t(top + height / 2)},
                             Point{int16_t(box.right - width), int16_t(top + height)}};
    port.FillPolygon(corners);
}

void HostPrintable::DrawTitle(HostPort& port, Rect box) const {
    port.DrawTextIn(box, title_, HostPort::Align::kCentre);
}

void HostPrintable::DrawPreview(HostPort& port, Rect frame) const {
    // An empty paper rectangle would mean dividing by zero below, and a frame of 4 units or less
    // has no room inside its margins of 2.
    if (paper_rect_.Width() <= 0 || paper_rect_.Height() <= 0 || frame.Width() <= 4 ||
        frame.Height() <= 4) {
        return;
    }
    // The sheet fitted into the frame, keeping its proportions.
    const int scaleNum = std::min((frame.Width() - 4) * 1000 / paper_rect_.Width(),
                                  (frame.Height() - 4) * 1000 / paper_rect_.Height());
    // Maps device units into the frame, measured from the paper's own corner, with the scale in
    // thousandths. For paper of 5100 by 6600 in a frame of 104 by 136, the width allows 19 and the
    // height 20; the smaller is used, so the sheet becomes 96 by 125 and sits 4 from the left and
    // 5 from the top.
    const auto fit = [&](Rect device) {
        const int left = frame.left + 2 + (frame.Width() - 4 - paper_rect_.Width() * scaleNum / 1000) / 2;
        const int top = frame.top + 2 + (frame.Height() - 4 - paper_rect_.Height() * scaleNum / 1000) / 2;
        return MakeRect(left + (device.left - paper_rect_.left) * scaleNum / 1000,
                        top + (device.top - paper_rect_.top) * scaleNum / 1000,
                        left + (device.right - paper_rect_.left) * scaleNum / 1000,
                        top + (device.bottom - paper_rect_.top) * scaleNum / 1000);
    };
    const Rect sheet = fit(paper_rect_);
    port.FillRect(sheet, kWhite);
    port.SetForeColour(kBlack);
    port.FrameRect(sheet);
    // The header is filled before the outlines, which would otherwise be painted over where they
    // meet it.
    port.FillRect(fit(ToDevice(HeaderRect())), kLightGrey);
    port.SetForeColour(kGrey);
    port.FrameRect(fit(ToDevice(MakeRect(0, 0, pageWidth_, pageHeight_))));
    port.FrameRect(fit(ToDevice(BodyRect())));
    port.SetForeColour(kBlack);
}

}  // namespace vel
