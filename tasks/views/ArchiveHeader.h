#pragma once

#include <velcore/HostHeaderBar.h>

namespace tasks {

class ToDoListView;

// The Archive window's header: its title over a rule, and the captions of the four
// columns with rules between them, placed by the list's columns.
class ArchiveHeader : public vel::HostHeaderBar {
public:
    static constexpr int16_t kHeight = 42;

    ArchiveHeader(vel::HostView& view, const ToDoListView& list);

    void Draw(vel::HostPort& port, vel::Rect area) override;

private:
    const ToDoListView& list_;
};

}  // namespace tasks
