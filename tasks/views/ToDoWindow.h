#pragma once

#include <cstdint>
#include <string>

#include "views/ItemListWindow.h"

namespace tasks {

class ToDoHeader;

// The To-Do window (template 2000): the items of kind 2000 with every column live,
// the header's priority buttons, and the due-date column that menu 1100 item 6
// shows or hides. It keeps its due-date switch and sort command in block 1.
class ToDoWindow : public ItemListWindow {
public:
    ToDoWindow(ToDoDocument& document, vel::Rect savedFrame);
    ~ToDoWindow() override { WriteSettings(); }

    int16_t ShowDueDate() const { return showDueDate_; }
    // Menu 1100 item 6.
    void ToggleDueDate();
    // Menu 1100 item 8: every completed item whose date completed is not after now
    // goes to the Archive list, whatever the preferences say, which stay as they are.
    void ArchiveNow();
    // A priority button: its sound when the host plays sounds, then the priority of
    // the current row.
    void PriorityButton(int16_t priority);
    // Menu 1100 item 1.
    void NewItem();

    int16_t MinimumWidth() const override { return 140; }
    int16_t MinimumHeight() const override { return 240; }

protected:
    int SettingsBlock() const override { return 1; }
    void ReadSettings(std::string_view bytes) override;
    std::string Settings() const override;
    void BindMenus() override;
    void Resized() override;

private:
    void SetDueDateCaption();

    int16_t showDueDate_ = 0;
    ToDoHeader* header_ = nullptr;
};

}  // namespace tasks
