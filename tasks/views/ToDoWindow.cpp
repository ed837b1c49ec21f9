/*
 * Joins the to-do list with its header and runs the window's menu items, priority buttons and
 * saved settings. The list is given sortCommand_ by reference and showDueDate_ by address, so it
 * reads their current values without being told of a change. Laying out and redrawing afterwards
 * is still the window's job, as ToggleDueDate does.
 */
#include "views/ToDoWindow.h"

#include <cctype>

#include <velcore/ByteOrder.h>
#include <velcore/HostCursor.h>
#include <velcore/HostMenus.h>
#include <velcore/HostShell.h>
#include <velcore/HostSound.h>

#include "core/ToDoApp.h"
#include "core/ToDoDocument.h"
#include "core/ToDoIds.h"
#include "views/ToDoHeader.h"
#include "views/ToDoListView.h"

namespace tasks {
namespace {

// Puts preferences back however the scope is left.
class KeptArchiving {
public:
    explicit KeptArchiving(ToDoApp& app)
        : app_(app), on_(app.ArchiveItems()), days_(app.ArchiveAfter()) {}
    ~KeptArchiving() { app_.SetArchiving(on_, days_); }
    KeptArchiving(const KeptArchiving&) = delete;
    KeptArchiving& operator=(const KeptArchiving&) = delete;

private:
    ToDoApp& app_;
    int16_t on_;
    int16_t days_;
};

}  // namespace

ToDoWindow::ToDoWindow(ToDoDocument& document, vel::Rect savedFrame)
    : ItemListWindow(document, kToDoWindow, savedFrame) {
    auto& list = MakePane<ToDoListView>(ClientRect(), document, kToDoKind, sortCommand_,
                                        &showDueDate_);
    header_ = &MakePane<ToDoHeader>(list);
    header_->onPriority = [this](int16_t priority) { PriorityButton(priority); };
    header_->onResort = [this] {
        vel::BusyCursor busy;
        RebuildList(false);
    };
    Build(*header_, list);
    SetDueDateCaption();
}

void ToDoWindow::ReadSettings(std::string_view bytes) {
    if (bytes.size() < 4) {
        return;
    }
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
    showDueDate_ = vel::LoadBE16(at) != 0 ? 1 : 0;
    const int16_t command = int16_t(vel::LoadBE16(at + 2));
    // A command outside the sort range leaves the present sort standing, while the due-date switch
    // read before it is still taken.
    if (command >= kSortByPriority && command <= kSortByDue) {
        sortCommand_ = command;
    }
}

// Two big-endian 16-bit values, the switch first, in the layout ReadSettings expects: with the
// column shown, the first two bytes are 0 and 1.
std::string ToDoWindow::Settings() const {
    std::string bytes(4, '\0');
    auto* at = reinterpret_cast<uint8_t*>(bytes.data());
    vel::StoreBE16(at, uint16_t(showDueDate_));
    vel::StoreBE16(at + 2, uint16_t(sortCommand_));
    return bytes;
}

void ToDoWindow::Resized() {
    ItemListWindow::Resized();
    if (header_ != nullptr) {
        header_->Place();
    }
}

void ToDoWindow::BindMenus() {
    ItemListWindow::BindMenus();
    vel::HostMenus& menus = vel::TheMenus();
    menus.BindMenuItem(kToDoMenu, kNewItemItem, this, [this](int32_t) { NewItem(); }, 0);
    menus.BindMenuItem(kToDoMenu, kDueDateItem, this, [this](int32_t) { ToggleDueDate(); }, 0);
    menus.BindMenuItem(kToDoMenu, kArchiveNowItem, this, [this](int32_t) { ArchiveNow(); }, 0);
    SetDueDateCaption();
}

void ToDoWindow::SetDueDateCaption() {
    // The caption names what the item will do, not the present state: with showDueDate_ at 1 it
    // offers to hide the column.
    vel::TheMenus().SetMenuItemCaption(
        kToDoMenu, kDueDateItem,
        vel::LoadResString(Module(), showDueDate_ != 0 ? kStringHideDueDate : kStringShowDueDate));
}

void ToDoWindow::ToggleDueDate() {
    // Closed before the switch flips, so that no due-date field stays open over a column that is
    // going away.
    EndEdit();
    showDueDate_ = showDueDate_ != 0 ? 0 : 1;
    Resized();
    Invalidate();
    SetDueDateCaption();
}

void ToDoWindow::ArchiveNow() {
    ToDoApp* app = ToDoApp::Loaded();
    if (app == nullptr) {
        return;
    }
    EndEdit();
    vel::BusyCursor busy;
    // The preferences and the cursor come back on every way out, an error's too.
    KeptArchiving kept(*app);
    // Has to follow the construction of kept; set any earlier, 1 and 0 would be the values put
    // back.
    app->SetArchiving(1, 0);
    ToDo().RefreshWindows();
}

void ToDoWindow::PriorityButton(int16_t priority) {
    // The sound names are consecutive strings: priority 0 reads kStringHighSound itself, priority
    // 2 the one two after it. An empty name means no sound, but the priority is still set.
    const std::string name = vel::LoadResString(Module(), kStringHighSound + priority);
    if (vel::TheShell().PlaysSounds() && !name.empty()) {
        std::string resource = name;
        for (char& c : resource) {
            c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        vel::PlayModuleSound(Module(), resource);
    }
    List().SetCurrentPriority(priority);
}

void ToDoWindow::NewItem() {
    List().NewItem();
}

}  // namespace tasks
