/*
 * Holds the behaviour common to the two item windows. A derived constructor makes the panes and
 * calls Build, which reads the settings, lays out the columns and fills the list. A new sort order
 * passes through SortBy to RebuildList, which queries the document again. Menu items are bound on
 * activation and released on deactivation, since both windows use the same menus.
 */
#include "views/ItemListWindow.h"

#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostCursor.h>
#include <velcore/HostHeaderBar.h>
#include <velcore/HostLook.h>
#include <velcore/HostMenus.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>

#include "core/TextFill.h"
#include "core/ToDoApp.h"
#include "core/ToDoDocument.h"
#include "core/ToDoExchange.h"
#include "core/ToDoIds.h"
#include "core/ToDoSortKey.h"
#include "core/ToDoStore.h"
#include "printing/ToDoPrintDialog.h"
#include "views/ToDoListView.h"

namespace tasks {

ItemListWindow::ItemListWindow(ToDoDocument& document, uint16_t windowId, vel::Rect savedFrame)
    : vel::HostView(document, document.App().Module(), windowId, savedFrame) {
    const int title = windowId == kToDoWindow ? kStringToDoTitle : kStringArchiveTitle;
    SetTitle(FillText(vel::LoadResString(Module(), title), vel::FileNameOfPath(document.Path())));
}

ItemListWindow::~ItemListWindow() {
    // The bound handlers capture this window, so they must not outlive it.
    vel::TheMenus().UnbindReceiver(this);
}

// Must run from a derived destructor: SettingsBlock and Settings are pure virtual here and gone by
// the time the base destructor runs. Without a writable store nothing is saved.
void ItemListWindow::WriteSettings() {
    vel::HostDatabaseFile* store = Document().Store();
    if (store == nullptr || store->IsWriteProtected()) {
        return;
    }
    // Errors are caught and reported here, so that none leaves the destructor that called.
    if (vel::Guarded(Document().App().Instance(), [&] {
            if (const int16_t status = store->WriteFileBlock(SettingsBlock(), Settings());
                status != 0) {
                vel::RaiseError(status, nullptr, store->Path());
            }
        })) {
        vel::ReportError();
    }
}

ToDoDocument& ItemListWindow::ToDo() const {
    return static_cast<ToDoDocument&>(Document());
}

void ItemListWindow::Build(vel::HostHeaderBar& header, ToDoListView& list) {
    header_ = &header;
    list_ = &list;
    std::string stored;
    // Read before RebuildList below, which sets the store's index from the sort command. A failed
    // read keeps the default.
    if (ToDo().Store() != nullptr && ToDo().Store()->ReadFileBlock(SettingsBlock(), stored) == 0) {
        ReadSettings(stored);
    }
    SetHeader(header_);
    SetBody(list_);
    Resized();
    RebuildList(true);
}

void ItemListWindow::Resized() {
    vel::HostView::Resized();
    // The panes are null until Build sets them, and a resize before that has nothing to lay out.
    if (list_ != nullptr && header_ != nullptr) {
        list_->LayOutColumns(ClientRect().Width(), vel::TheLook().headerFont);
        header_->Invalidate();
    }
}

void ItemListWindow::RebuildList(bool runPass) {
    ToDoStore* store = ToDo().Items();
    if (store == nullptr || list_ == nullptr) {
        return;
    }
    vel::BusyCursor busy;
    // The store's index is the one this window's order reads.
    store->SetIndex(sortCommand_);
    vel::RecordList records;
    // After an error the list is still filled with the records that were returned, possibly none.
    const int16_t status = ToDo().BuildList(list_->Kind(), runPass, records);
    if (status != 0) {
        vel::ReportErrorCode(vel::TheShell(), status, ToDo().Path());
    }
    list_->Fill(records);
    Invalidate();
}

void ItemListWindow::SortBy(int16_t sortCommand) {
    // Index 0 marks a command that is no sort order, which is ignored.
    if (ToDoSortKey::IndexOfCommand(sortCommand) == 0) {
        return;
    }
    sortCommand_ = sortCommand;
    RebuildList(false);
    CheckSortItems();
}

bool ItemListWindow::Reveal(const vel::RecordPtr& record) {
    return list_ != nullptr && list_->Reveal(record);
}

void ItemListWindow::CheckSortItems() {
    // Only the active window sets the check marks, so a window in the background cannot overwrite
    // them.
    if (!IsActive()) {
        return;
    }
    vel::HostMenus& menus = vel::TheMenus();
    menus.CheckMenuItem(kToDoMenu, kSortPriorityItem, sortCommand_ == kSortByPriority);
    menus.CheckMenuItem(kToDoMenu, kSortStatusItem, sortCommand_ == kSortByStatus);
    menus.CheckMenuItem(kToDoMenu, kSortDueItem, sortCommand_ == kSortByDue);
}

void ItemListWindow::BindMenus() {
    vel::HostMenus& menus = vel::TheMenus();
    // The two arrays are paired by index and must keep the same order.
    const int16_t commands[] = {kSortByPriority, kSortByStatus, kSortByDue};
    const int positions[] = {kSortPriorityItem, kSortStatusItem, kSortDueItem};
    for (int i = 0; i < 3; ++i) {
        menus.BindMenuItem(
            kToDoMenu, positions[i], this,
            [this, command = commands[i]](int32_t) { SortBy(command); }, 0);
    }
    ToDoExchange::BindFileItems(ToDo(), this);
    menus.BindMenuItem(
        vel::HostMenus::kFileMenu, vel::hostres::kPrintItem, this,
        [this](int32_t) {
            // Ends an open edit first, so that printing starts with the edit closed.
            EndEdit();
            ToDoPrintDialog::Run(ToDo());
        },
        0);
}

void ItemListWindow::Activated() {
    vel::HostView::Activated();
    // Binding comes before the check marks are set on the same items.
    BindMenus();
    CheckSortItems();
    NoteCurrentDocument();
}

void ItemListWindow::Deactivated() {
    vel::TheMenus().UnbindReceiver(this);
    vel::HostView::Deactivated();
}

void ItemListWindow::CameToFront(FrontNotice notice) {
    vel::HostView::CameToFront(notice);
    NoteCurrentDocument();
}

void ItemListWindow::NoteCurrentDocument() {
    if (ToDoApp* app = ToDoApp::Loaded()) {
        app->currentDocument = &ToDo();
    }
}

bool ItemListWindow::EndEdit() {
    if (list_ != nullptr && list_->Selected() != nullptr) {
        list_->Selected()->EndEdit(true);
    }
    return true;
}

}  // namespace tasks
