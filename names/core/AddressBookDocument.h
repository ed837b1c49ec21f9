#pragma once

#include <memory>
#include <string>

#include <velcore/HostDocument.h>

#include "core/ColumnSettings.h"
#include "core/ListSettings.h"
#include "core/ViewState.h"

namespace names {

class CardStore;
class CardWindow;
class ListWindow;
class RoloApp;

// One open address book: its card store, its list window and its card windows, and
// what it keeps of them in the file's settings blocks (where the windows were, the
// list's columns, its tab and its sort).
class AddressBookDocument : public vel::HostDocument {
public:
    explicit AddressBookDocument(RoloApp& app);

    // The card windows finish their cards and every window notes its state before
    // the host closes the file.
    void Destroy() override;
    int16_t Open(const std::string& path) override;
    void OpenInitialView() override;
    int16_t ShowRecord(vel::HostDatabaseFile& store, vel::RecordId id, int16_t mode) override;
    std::unique_ptr<vel::HostDatabaseFile> CreateStore(const std::string& path) override;
    void WriteHeader() override;
    void RememberWindow(vel::HostView& view, int16_t openFlag) override;
    // The list reads its cards again (after an import or a synchronization), then
    // every window is drawn anew.
    void Redisplay() override;

    RoloApp& Names() const;
    CardStore* Cards() const;
    const ViewState& State() const { return state_; }
    ColumnSettings& Columns() { return columns_; }
    ListSettings& List() { return list_; }

    ListWindow* FindListWindow() const;
    CardWindow* FindCardWindow(vel::RecordId id) const;
    // Brings the list to the front, or makes it at its saved frame. Null when it could
    // not be made (the user has been told why).
    ListWindow* ShowListWindow();
    // Brings the card's window to the front, or opens one; a null card opens a window
    // on a new card. isNew: the card was just made for the window, which keeps it out
    // of the list until its first commit.
    CardWindow* OpenCardWindow(const vel::RecordPtr& card, bool isNew = false);

private:
    // Reads the settings blocks; each is used only when it is whole and valid.
    int16_t ReadBlocks();

    ViewState state_;
    ColumnSettings columns_;
    ListSettings list_;
};

}  // namespace names
