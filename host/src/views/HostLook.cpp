#include "velcore/HostLook.h"

#include "velcore/HostDesktop.h"
#include "velcore/HostPort.h"
#include "velcore/RectMath.h"
#include "velcore/runtime/HostServices.h"

namespace vel {
namespace {

// The start of part `index` of `count` equal parts of length, the surplus pixels
// going to the last parts.
int PartStart(int length, int count, int index) {
    const int base = length / count;
    const int surplus = length % count;
    const int plain = count - surplus;
    return index <= plain ? index * base : plain * base + (index - plain) * (base + 1);
}

}  // namespace

const HostLook& TheLook() {
    return HostServices::Current().Look();
}

void SetLook(const HostLook& look) {
    HostServices::Current().Look() = look;
    TheDesktop().TellLookChanged();
}

HostLook::GridCell HostLook::Grid(Rect body, int rows, int columns, int row, int column) const {
    GridCell cell;
    if (rows <= 0 || columns <= 0) {
        return cell;
    }
    const int left = body.left + PartStart(body.Width(), columns, column);
    const int right = body.left + PartStart(body.Width(), columns, column + 1);
    const int top = body.top + PartStart(body.Height(), rows, row);
    const int bottom = body.top + PartStart(body.Height(), rows, row + 1);
    cell.outer = MakeRect(left, top, right, bottom);
    // One pixel of grid line at the right and bottom, then the margins.
    cell.inner = MakeRect(left + listMargins.left, top + listMargins.top,
                          right - 1 - listMargins.right, bottom - 1 - listMargins.bottom);
    if (IsEmptyArea(cell.inner)) {
        cell.inner = MakeRect(left, top, left, top);
    }
    return cell;
}

void HostLook::DrawTodayMark(HostPort& port, Rect cell) const {
    // A double frame in the today colour just inside the cell.
    const Colour before = port.ForeColour();
    port.SetForeColour(todayColour);
    port.FrameRect(InsetRect(cell, 1, 1));
    port.FrameRect(InsetRect(cell, 2, 2));
    port.SetForeColour(before);
}

void HostLook::DrawTodayColumnMark(HostPort& port, Rect column) const {
    port.FillRect(MakeRect(column.left + 2, column.bottom - 3, column.right - 2, column.bottom - 1),
                  todayColour);
}

void HostLook::DrawHeaderFrame(HostPort& port, Rect header) const {
    const Colour before = port.ForeColour();
    port.SetForeColour(kGrey);
    port.FrameRect(header);
    port.SetForeColour(kWhite);
    port.FrameRect(InsetRect(header, 1, 1));
    port.SetForeColour(before);
}

}  // namespace vel
