/*
 * Paints the header in two bands: the heading over a rule, then a row of column captions separated
 * by grey rules. The horizontal places are read from the list's columns on every draw and none are
 * kept here, so the list has to lay out its columns before this bar is drawn.
 * ItemListWindow::Resized keeps that order and then invalidates the header.
 */
#include "views/ArchiveHeader.h"

#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/ToDoIds.h"
#include "views/ToDoListView.h"

namespace tasks {

ArchiveHeader::ArchiveHeader(vel::HostView& view, const ToDoListView& list)
    : vel::HostHeaderBar(view, kHeight), list_(list) {}

void ArchiveHeader::Draw(vel::HostPort& port, vel::Rect area) {
    vel::HostHeaderBar::Draw(port, area);
    const vel::Rect frame = Frame();
    const vel::ResourceModule* module = View().Module();
    port.SetForeColour(vel::kBlack);
    port.SetFont(TitleFont());
    port.DrawTextIn(vel::MakeRect(frame.left + 5, frame.top + 3, frame.right - 5, frame.top + 21),
                    vel::LoadResString(module, kStringArchiveHeading));
    port.DrawLine(vel::Point{int16_t(frame.left + 5), int16_t(frame.top + 22)},
                  vel::Point{int16_t(frame.right - 6), int16_t(frame.top + 22)});
    const ToDoListView::Columns& at = list_.ColumnsAt();
    const int left = frame.left;
    port.SetFont(vel::TheLook().headerFont);
    const int top = frame.top + 25;
    auto caption = [&](int from, int to, int id) {
        port.DrawTextIn(vel::MakeRect(from, top, to, frame.bottom), vel::LoadResString(module, id));
    };
    // Each caption starts 5 pixels after the rule on its left and stops 2 short of the next, so a
    // long one cannot run over a rule.
    caption(left + 5, left + at.c0 - 2, kStringItemColumn);
    caption(left + at.c0 + 5, left + at.c1 - 2, kStringPriorityColumn);
    caption(left + at.c1 + 5, left + at.c2 - 2, kStringDueColumn);
    caption(left + at.c2 + 5, frame.right - 2, kStringCompletedColumn);
    port.SetForeColour(vel::kGrey);
    for (int c : {at.c0, at.c1, at.c2}) {
        port.DrawLine(vel::Point{int16_t(left + c), int16_t(frame.top + 26)},
                      vel::Point{int16_t(left + c), int16_t(frame.bottom - 5)});
    }
}

}  // namespace tasks
