#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <velcore/HostView.h>

#include "core/ListSettings.h"

namespace vel {
class HostEditField;
class HostPictureButton;
class HostPopupMenu;
}  // namespace vel

namespace names {

class AddressBookDocument;
class CardList;
class TabStrip;

// The list window (template 2000), one per address book: the index tabs, up to five
// columns with the field each shows in its header popup, the rows of the cards, the
// find field and the count of the cards.
class ListWindow : public vel::HostView {
public:
    enum class Mode : uint8_t { kAll, kChecked, kFound };

    ListWindow(AddressBookDocument& document, vel::Rect savedFrame);
    ~ListWindow() override;

    AddressBookDocument& Book() const { return book_; }
    CardList& Rows() const { return *rows_; }
    TabStrip& Tabs() const { return *tabs_; }
    vel::HostEditField& FindField() const { return *findField_; }
    Mode GetMode() const { return mode_; }
    int SortPosition() const { return sort_; }
    // The tab and the sort, for the address book to keep.
    ListSettings Settings() const;

    // A sort command: menu position 8-13.
    void SelectSort(int position);
    // A press on a tab of the strip.
    void PressTab(int16_t code);
    // The strip's arrows: the next or previous tab, then what pressing it does.
    void StepTab(int direction);
    // A character typed in the list: selects its letter's tab (else "A") and jumps to
    // the first card at or after the character itself.
    void TypeCharacter(uint32_t character);
    // The row shown first for a jump to text: the first card whose key is at or after
    // it, else the last row.
    int JumpRow(std::string_view text) const;
    // Find: the cards holding the find field's text.
    void Find();
    // The status line.
    std::string CountText() const;
    // Uncheck All Names.
    void UncheckAll();
    // The new-card button: a card window on a new card.
    void NewCard();
    // Edit Name: the selected row's card in its window.
    void EditSelected();
    // File > Print: the print dialog for the cards of the list's mode.
    void Print();
    // Shows a column's field (1-16) in visible column index (0-based).
    void SetColumnField(int column, int field);
    // Shows the first count columns (2-5).
    void SetColumnCount(int count);
    // Selects the card's row and scrolls it into view, in the mode in force.
    void ShowCard(const vel::RecordPtr& card);
    // Reads the rows again in the mode in force.
    void Reload();
    // How often the rows were read again.
    size_t ReloadCount() const { return reloads_; }
    // A card window's new card stays out of the list until its first commit, when
    // the window tells the list to insert it.
    void HoldBack(vel::RecordId id);
    void InsertCard(vel::RecordId id);

    void Activated() override;
    void Deactivated() override;
    bool EndEdit() override;
    void RecordChanged(vel::HostRecord& record, vel::RecordChange change) override;
    void ChangesEnded() override;
    std::string WindowName(bool fileForm) const override;
    int16_t MinimumWidth() const override;

protected:
    void Resized() override;
    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool UnhandledEvent(const vel::HostEvent& event) override;

private:
    void JumpToText(std::string_view text);
    void SetMode(Mode mode);
    void BindSortMenu();
    void BindEditName();
    void UpdateColumnPopups();
    bool TakeDrop(const vel::HostEvent& event);
    vel::Rect StatusRect() const;

    AddressBookDocument& book_;
    int sort_ = ListSettings::kFirstSort;
    Mode mode_ = Mode::kAll;
    std::vector<vel::RecordId> found_;
    std::set<vel::RecordId> heldBack_;
    // The cards of the address book, for the status line.
    size_t cardCount_ = 0;
    // The rows are read again once a transaction's notices are all told, not for each.
    bool reloadDue_ = false;
    size_t reloads_ = 0;
    TabStrip* tabs_ = nullptr;
    CardList* rows_ = nullptr;
    vel::HostEditField* findField_ = nullptr;
    vel::HostPictureButton* newButton_ = nullptr;
    vel::HostPictureButton* previous_ = nullptr;
    vel::HostPictureButton* next_ = nullptr;
    std::array<vel::HostPopupMenu*, 5> popups_{};
    vel::HostPopupMenu* countPopup_ = nullptr;
};

}  // namespace names
