/*
 * Ties a file on disk to its store and to the windows that show it. A store is made by
 * CreateStore, opened, and handed to SetStore, which attaches the notices, the trouble listener
 * and the timer for outside changes; CloseStore detaches them again. News of damage travels
 * through the command queue to TellDamage. Destroy saves, removes the windows, closes the store
 * and finally has the application delete the document, in that order.
 */
#include "velcore/HostDocument.h"

#include <algorithm>

#include "velcore/ChangeNotices.h"
#include "velcore/ErrorFrame.h"
#include "velcore/FileRef.h"
#include "velcore/HostApp.h"
#include "velcore/HostCommandQueue.h"
#include "velcore/HostCursor.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/HostTimer.h"
#include "velcore/HostUndo.h"
#include "velcore/ResourceModule.h"

namespace vel {
namespace {

// Other programs' changes to an open file show within about this time.
constexpr int32_t kOutsideChangesPeriod = 1000;

// Fills one slot for each call, so a second call with the same slot fills the next one. A text
// without the slot stays unchanged.
void ReplaceFirst(std::string& text, std::string_view slot, const std::string& value) {
    const size_t at = text.find(slot);
    if (at != std::string::npos) {
        text.replace(at, slot.size(), value);
    }
}

// The directory is cut off first, so a dot in it does not count: "a.b/notes" has no extension, and
// "x.tar.gz" has "gz".
std::string ExtensionOf(const std::string& path) {
    const std::string name = FileNameOfPath(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

HostDocument::HostDocument(HostApp& app, int16_t kind) : app_(app), kind_(kind) {}

HostDocument::~HostDocument() {
    if (store_) {
        TheNotices().ForgetStore(*store_);
    }
}

void HostDocument::Destroy() {
    // Commands kept for undo may hold this document's records and stores.
    TheUndo().Clear();
    if (store_ && store_->IsOpen() && !store_->IsWriteProtected()) {
        // Closing goes on whatever fails here; the user hears of the failure.
        if (Guarded(app_.Instance(), [this] { WriteHeader(); })) {
            ReportError();
        }
        Save();
    }
    // The windows go before the store, so it is still there while they are being hidden.
    while (!windows_.empty()) {
        RemoveWindow(*windows_.back());
    }
    CloseStore();
    // This deletes the document, so no member may be touched after it.
    app_.ReleaseDocument(*this);
}

int16_t HostDocument::Create(const std::string& path, int32_t flags) {
    SetPath(path);
    TheShell().NoteDocumentTried(path);
    std::unique_ptr<HostDatabaseFile> store = CreateStore(path);
    if (!store) {
        return kErrBadArgument;
    }
    int16_t status = store->Create(flags);
    if (status != kNoError) {
        return status;
    }
    status = store->OpenDatabaseFile();
    if (status != kNoError) {
        return status;
    }
    // Until here the store belongs to the local pointer, so a failed create or open destroys it
    // and leaves store_ untouched.
    SetStore(std::move(store));
    TheShell().NoteDocumentOpened(ExtensionOf(path), path);
    return kNoError;
}

// Checks and records the path but opens no store; OpenStoreAndShow adds that step.
int16_t HostDocument::Open(const std::string& path) {
    if (!FileExists(CreateFileRef(path))) {
        return kErrFileNotFound;
    }
    SetPath(path);
    TheShell().NoteDocumentOpened(ExtensionOf(path), path);
    return kNoError;
}

int16_t HostDocument::OpenStoreAndShow(const std::string& path,
                                       const std::function<int16_t()>& show) {
    // Named with its class so that an override of Open, which might itself lead back here, is not
    // called.
    int16_t status = HostDocument::Open(path);
    if (status != kNoError) {
        return status;
    }
    const bool failed = Guarded(App().Instance(), [&] {
        std::unique_ptr<HostDatabaseFile> store = CreateStore(path);
        status = store->OpenDatabaseFile();
        if (status != kNoError) {
            return;
        }
        SetStore(std::move(store));
        status = show();
    });
    // A failure caught by Guarded has been reported to the user by the time -3 is returned. A
    // status from the store or from show is passed back unreported.
    if (failed) {
        CloseStore();
        ReportError();
        return -3;
    }
    if (status != kNoError) {
        CloseStore();
    }
    return status;
}

void HostDocument::Save() {
    if (!store_ || store_->IsWriteProtected()) {
        return;
    }
    BusyCursor busy;
    const int16_t status = store_->WriteChanges();
    if (status != kNoError) {
        ReportErrorCode(TheShell(), status, path_);
    }
}

void HostDocument::CloseStore() {
    // The timer goes first, so that it cannot start a read on a store that is being closed.
    outsideTimer_.reset();
    if (!store_) {
        return;
    }
    store_->SetTroubleListener(nullptr);
    TheNotices().ForgetStore(*store_);
    store_->CloseDatabaseFile();
    store_.reset();
}

int16_t HostDocument::OpenWithOption(const std::string& path, int32_t arg) {
    if (FileExists(CreateFileRef(path))) {
        return Open(path);
    }
    // Bit 0 of arg permits creating a missing file: 1 and 3 do, 2 does not. A file that exists is
    // opened whatever arg says.
    if ((arg & 1) == 0) {
        return kErrFileNotFound;
    }
    return Create(path, 0);
}

int16_t HostDocument::Reload() {
    for (const auto& window : windows_) {
        if (!window->EndEdit()) {
            // A window that does not end its edit stops the reload, and this does not count as an
            // error.
            return kNoError;
        }
    }
    if (!store_ || !store_->StoreIsModified()) {
        return kNoError;
    }
    int16_t status = store_->BeginUpdate(0);
    if (status != kNoError) {
        return status;
    }
    status = store_->Reestablish();
    Redisplay();
    // A successful BeginUpdate must be matched by EndUpdate, so this runs even when Reestablish
    // failed. The earlier error takes precedence over the one from here.
    const int16_t ended = store_->EndUpdate();
    return status != kNoError ? status : ended;
}

void HostDocument::RemoveWindow(HostView& view) {
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [&view](const auto& window) { return window.get() == &view; });
    if (found == windows_.end()) {
        return;
    }
    // Hidden first, while the window is whole, so that it hears of its deactivation.
    view.Hide();
    std::unique_ptr<HostView> removed = std::move(*found);
    windows_.erase(found);
}

bool HostDocument::KeepOpenWithoutWindows() const {
    return false;
}

void HostDocument::OpenInitialView() {}

int16_t HostDocument::ShowRecord(HostDatabaseFile& /*store*/, RecordId /*id*/, int16_t /*mode*/) {
    return 0;
}

std::unique_ptr<HostDatabaseFile> HostDocument::CreateStore(const std::string& /*path*/) {
    return nullptr;
}

void HostDocument::WriteHeader() {}

void HostDocument::RememberWindow(HostView& /*view*/, int16_t /*openFlag*/) {}

void HostDocument::Redisplay() {
    for (const auto& window : windows_) {
        window->Invalidate();
    }
}

int16_t HostDocument::IsLocked() const {
    return 0;
}

HostView* HostDocument::FindWindow(uint16_t windowId) const {
    for (const auto& window : windows_) {
        if (window->WindowId() == windowId) {
            return window.get();
        }
    }
    return nullptr;
}

void HostDocument::SetStore(std::unique_ptr<HostDatabaseFile> store) {
    if (store_ && store_ != store) {
        TheNotices().ForgetStore(*store_);
        store_->SetTroubleListener(nullptr);
    }
    store_ = std::move(store);
    outsideTimer_.reset();
    // The user is told of damage once per store, so a new store starts afresh.
    damageTold_ = false;
    if (!store_) {
        return;
    }
    TheNotices().ObserveStore(*store_);
    // Told in the middle of a query, perhaps while a window draws: the message waits
    // for the event loop.
    store_->SetTroubleListener([this, alive = std::weak_ptr<bool>(alive_)] {
        // The task may run after the document is gone. The weak pointer to alive_ has then
        // expired, and the task does nothing.
        TheCommandQueue().PostTask([this, alive] {
            if (!alive.expired()) {
                TellDamage();
            }
        });
    });
    // Damage met while the store was being opened came before the listener was attached, so it is
    // posted here.
    if (store_->MetDamage()) {
        TheCommandQueue().PostTask([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) {
                TellDamage();
            }
        });
    }
    outsideTimer_ = NewTimer(kOutsideChangesPeriod, [this](HostTimer&) { ReadOutsideChanges(); });
}

void HostDocument::TellDamage() {
    if (damageTold_ || !store_ || !store_->MetDamage()) {
        return;
    }
    // Set before the message is shown, so that a second task waiting in the queue does not repeat
    // it.
    damageTold_ = true;
    const std::string name = FileNameOfPath(path_.empty() ? store_->Path() : path_);
    const std::string backup = name + store_->BackupExtension();
    std::string text;
    if (store_->IsDamaged()) {
        text = LoadResString(TheShell().Module(), hostres::kTextFileDamaged);
    } else {
        const size_t count = store_->UnreadableRecordCount();
        text = LoadResString(TheShell().Module(), count == 1 ? hostres::kTextOneRecordUnreadable
                                                             : hostres::kTextRecordsUnreadable);
        ReplaceFirst(text, "%d", std::to_string(count));
    }
    // The first %s takes the file name and the second the name of the backup, so these two calls
    // must keep their order.
    ReplaceFirst(text, "%s", name);
    ReplaceFirst(text, "%s", backup);
    ShowMessageText(text);
}

int HostDocument::ReadOutsideChanges() {
    // Outside changes are not read in the middle of an update or while the document is locked; the
    // result is then 0.
    if (!store_ || !store_->IsOpen() || store_->InUpdate() || IsLocked() != 0) {
        return 0;
    }
    return store_->ReadOutsideChanges();
}

HostView& HostDocument::AddWindow(std::unique_ptr<HostView> view) {
    windows_.push_back(std::move(view));
    return *windows_.back();
}

}  // namespace vel
