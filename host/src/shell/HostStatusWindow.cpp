/*
 * Shows progress through the host dialogs and tells the caller whether to go on. The first Step
 * opens the display, and Close, also run by the destructor, takes it down once.
 */
#include "velcore/HostStatusWindow.h"

#include <cstdio>

#include "velcore/HostDialogs.h"
#include "velcore/HostShell.h"

namespace vel {

HostStatusWindow::HostStatusWindow()
    : HostStatusWindow(TheShell().Dialogs(), LoadResString(TheShell().Module(), kProgressString)) {}

HostStatusWindow::HostStatusWindow(HostDialogs& dialogs, std::string format)
    : dialogs_(dialogs), format_(std::move(format)) {}

HostStatusWindow::~HostStatusWindow() {
    Close();
}

std::string HostStatusWindow::Text(size_t n, size_t total) const {
    char text[256];
    std::snprintf(text, sizeof text, format_.c_str(), int(n), int(total));
    return text;
}

// Updates at multiples of five and at the end: steps 1 to 12 of 12 show 1, 5, 10 and 12. shown_
// stops a total such as 10 from being shown twice.
bool HostStatusWindow::Step(size_t n, size_t total) {
    if (!open_) {
        open_ = true;
        shown_ = n;
        dialogs_.OpenStatus(Text(n, total));
    } else if (n % 5 == 0) {
        shown_ = n;
        dialogs_.ShowStatus(Text(n, total));
    }
    if (n == total && shown_ != n) {
        shown_ = n;
        dialogs_.ShowStatus(Text(n, total));
    }
    return !dialogs_.StatusCancelled();
}

void HostStatusWindow::Close() {
    if (open_) {
        open_ = false;
        dialogs_.CloseStatus();
    }
}

}  // namespace vel
