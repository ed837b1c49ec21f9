#include "views/CalendarWindow.h"

#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"

namespace cal {

CalendarWindow::CalendarWindow(CalendarDocument& document, uint16_t windowId,
                               vel::Rect savedFrame, vel::TimeValue date)
    : vel::HostView(document, document.App().Module(), windowId, savedFrame), date_(date) {}

CalendarDocument& CalendarWindow::Calendar() const {
    return static_cast<CalendarDocument&>(Document());
}

void CalendarWindow::Activated() {
    vel::HostView::Activated();
    Calendar().Calendar().currentDocument = &Calendar();
}

}  // namespace cal
