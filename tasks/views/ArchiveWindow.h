#pragma once

#include <string>

#include <velcore/HostDatabaseFile.h>

#include "views/ItemListWindow.h"

namespace tasks {

// The Archive window (template 2001): the items of kind 2001, read-only, in four
// columns. It keeps its sort command in block 2.
class ArchiveWindow : public ItemListWindow {
public:
    ArchiveWindow(ToDoDocument& document, vel::Rect savedFrame);
    ~ArchiveWindow() override { WriteSettings(); }

    // Items the To-Do window's pass archived while this window is open.
    void ItemsArrived(const vel::RecordList& records);

    int16_t MinimumWidth() const override { return 180; }
    int16_t MinimumHeight() const override { return 300; }

protected:
    int SettingsBlock() const override { return 2; }
    void ReadSettings(std::string_view bytes) override;
    std::string Settings() const override;
};

}  // namespace tasks
