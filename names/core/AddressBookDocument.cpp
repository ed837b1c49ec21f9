/*
 * Keeps an open address book together with its windows: one list window and a window for each card
 * being shown. Opening reads the saved view state, columns and list settings from the store's
 * blocks before the list appears, so that the window starts from them. Closing goes the other way:
 * RememberWindow gathers each window's place and settings, and WriteHeader stores the view state.
 * Windows are made inside a guard, and a failure is reported and comes back as null. CreateStore
 * makes a CardStore, which is what Cards relies on when it casts.
 */
#include "core/AddressBookDocument.h"

#include <velcore/ErrorFrame.h>
#include <velcore/HostCursor.h>

#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "views/CardWindow.h"
#include "views/ListWindow.h"

namespace names {

AddressBookDocument::AddressBookDocument(RoloApp& app) : vel::HostDocument(app, 1) {}

RoloApp& AddressBookDocument::Names() const {
    return static_cast<RoloApp&>(App());
}

CardStore* AddressBookDocument::Cards() const {
    return static_cast<CardStore*>(Store());
}

// The flags are cleared first, so that just the windows still there are marked open again. This
// has to come before the base class's Destroy, while the windows can still be asked for their
// frames and settings.
void AddressBookDocument::Destroy() {
    state_.ClearOpenFlags();
    for (size_t i = 0; i < WindowCount(); ++i) {
        RememberWindow(*WindowAt(i), 1);
    }
    vel::HostDocument::Destroy();
}

int16_t AddressBookDocument::Open(const std::string& path) {
    // A status other than 0 from ReadBlocks goes back to OpenStoreAndShow before the list window
    // is made.
    return OpenStoreAndShow(path, [this] {
        if (const int16_t status = ReadBlocks(); status != 0) {
            return status;
        }
        ShowListWindow();
        return int16_t(0);
    });
}

int16_t AddressBookDocument::ReadBlocks() {
    std::string block;
    int16_t status = Store()->ReadFileBlock(CardStore::kViewStateBlock, block);
    if (status != 0) {
        return status;
    }
    // An empty block counts as ours, so a file without a saved view state still has its columns
    // and list settings read. A block with a different first byte ends the reading with status 0:
    // the file opens, with the settings the document already has.
    const bool ours = block.empty() || uint8_t(block[0]) == ViewState::kMarker;
    if (std::optional<ViewState> state = ViewState::FromBytes(block)) {
        state_ = *state;
    }
    if (!ours) {
        return 0;
    }
    status = Store()->ReadFileBlock(CardStore::kColumnsBlock, block);
    if (status != 0) {
        return status;
    }
    // A block that does not parse is no error; the present columns stay. The view state and the
    // list settings are handled likewise.
    if (std::optional<ColumnSettings> columns = ColumnSettings::FromBytes(block)) {
        columns_ = *columns;
    }
    status = Store()->ReadFileBlock(CardStore::kListBlock, block);
    if (status != 0) {
        return status;
    }
    if (std::optional<ListSettings> list = ListSettings::FromBytes(block)) {
        list_ = *list;
    }
    // The list opens on a letter: the checked cards are asked for anew.
    if (list_.tab < 'A' || list_.tab > 'Z') {
        list_.tab = 'A';
    }
    return 0;
}

void AddressBookDocument::OpenInitialView() {
    ShowListWindow();
}

// Gives 1 when the card was brought up and 0 otherwise. A mode other than 0 opens the card's own
// window, 0 shows it in the list. An id without a card gives 0 without a message from here, while
// an error raised on the way is reported first.
int16_t AddressBookDocument::ShowRecord(vel::HostDatabaseFile& store, vel::RecordId id,
                                        int16_t mode) {
    int16_t shown = 0;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        const vel::RecordPtr card = store.FindRecordById(id);
        if (!card) {
            return;
        }
        if (mode != 0) {
            shown = OpenCardWindow(card) != nullptr ? 1 : 0;
            return;
        }
        if (ListWindow* list = ShowListWindow()) {
            list->ShowCard(card);
            shown = 1;
        }
    });
    if (failed) {
        vel::ReportError();
        return 0;
    }
    return shown;
}

std::unique_ptr<vel::HostDatabaseFile> AddressBookDocument::CreateStore(const std::string& path) {
    return std::make_unique<CardStore>(path);
}

// Writes the view state alone; the columns and the list settings are written by RememberWindow. A
// failure is raised as an error, not returned, so the caller needs a guard.
void AddressBookDocument::WriteHeader() {
    if (Store() == nullptr) {
        return;
    }
    const int16_t status = Store()->WriteFileBlock(CardStore::kViewStateBlock, state_.Bytes());
    if (status != 0) {
        vel::RaiseError(status, App().Instance(), Path());
    }
}

void AddressBookDocument::RememberWindow(vel::HostView& view, int16_t openFlag) {
    ViewState::Entry entry;
    entry.windowId = view.WindowId();
    entry.frame = view.GetWindowFrame();
    entry.open = openFlag;
    if (auto* card = dynamic_cast<CardWindow*>(&view)) {
        card->Finish();
        entry.cardId = card->CardId();
        state_.SetEntry(ViewState::kCardEntry, entry);
        return;
    }
    auto* list = dynamic_cast<ListWindow*>(&view);
    if (list == nullptr) {
        return;
    }
    state_.SetEntry(ViewState::kListEntry, entry);
    list_ = list->Settings();
    // The settings have been taken into the document by now, so with a write-protected file they
    // last as long as the document does but are not stored.
    if (Store() == nullptr || Store()->IsWriteProtected()) {
        return;
    }
    int16_t status = Store()->WriteFileBlock(CardStore::kColumnsBlock, columns_.Bytes());
    // The list block is written when the columns went through, so status holds the first failure.
    if (status == 0) {
        status = Store()->WriteFileBlock(CardStore::kListBlock, list_.Bytes());
    }
    if (status != 0) {
        vel::RaiseError(status, App().Instance(), Path());
    }
}

void AddressBookDocument::Redisplay() {
    if (ListWindow* list = FindListWindow()) {
        list->Reload();
    }
    vel::HostDocument::Redisplay();
}

ListWindow* AddressBookDocument::FindListWindow() const {
    return static_cast<ListWindow*>(FindWindow(kListWindow));
}

// Id 0 matches no window, so two windows whose cards both have id 0 are not taken for each other.
CardWindow* AddressBookDocument::FindCardWindow(vel::RecordId id) const {
    for (size_t i = 0; i < WindowCount(); ++i) {
        auto* window = dynamic_cast<CardWindow*>(WindowAt(i));
        if (window != nullptr && id != 0 && window->CardId() == id) {
            return window;
        }
    }
    return nullptr;
}

// Brings the present list window forward instead of making a second one. The result is null when
// making it failed, and the error has been reported by then.
ListWindow* AddressBookDocument::ShowListWindow() {
    if (ListWindow* open = FindListWindow()) {
        open->BringToFront();
        return open;
    }
    vel::BusyCursor busy;
    ListWindow* made = nullptr;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        const vel::Rect frame = state_.GetEntry(ViewState::kListEntry).frame;
        made = static_cast<ListWindow*>(&AddWindow(std::make_unique<ListWindow>(*this, frame)));
        // The remembered frame serves one window: it is cleared once used, and RememberWindow sets
        // it anew.
        state_.ClearFrame(ViewState::kListEntry);
        made->Show();
    });
    if (failed) {
        vel::ReportError();
        return nullptr;
    }
    return made;
}

// A card that already has a window gets that window back, whatever isNew says. A null card skips
// the search and goes on to a new window.
CardWindow* AddressBookDocument::OpenCardWindow(const vel::RecordPtr& card, bool isNew) {
    if (card != nullptr) {
        if (CardWindow* open = FindCardWindow(card->Id())) {
            open->BringToFront();
            return open;
        }
    }
    CardWindow* made = nullptr;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        const vel::Rect frame = state_.GetEntry(ViewState::kCardEntry).frame;
        made = static_cast<CardWindow*>(&AddWindow(std::make_unique<CardWindow>(*this, frame, card, isNew)));
        state_.ClearFrame(ViewState::kCardEntry);
        made->Show();
    });
    if (failed) {
        vel::ReportError();
        return nullptr;
    }
    return made;
}

}  // namespace names
