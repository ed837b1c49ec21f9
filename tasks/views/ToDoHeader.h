#pragma once

#include <cstdint>
#include <functional>

#include <velcore/HostHeaderBar.h>

namespace vel {
class HostPictureButton;
}

namespace tasks {

class ToDoListView;

// The To-Do window's header: the button that sorts the list again, the title, the
// High, Medium and Low buttons, and the caption of the due-date column with its
// rule, placed by the list's columns.
class ToDoHeader : public vel::HostHeaderBar {
public:
    static constexpr int16_t kHeight = 33;

    ToDoHeader(vel::HostView& view, const ToDoListView& list);

    // The priority of a pressed button (0 High, 1 Medium, 2 Low).
    std::function<void(int16_t)> onPriority;
    std::function<void()> onResort;

    // Places the buttons again (after the columns changed).
    void Place();
    void Draw(vel::HostPort& port, vel::Rect area) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    const ToDoListView& list_;
    vel::HostPictureButton* resort_ = nullptr;
    vel::HostPictureButton* buttons_[3] = {};
};

}  // namespace tasks
