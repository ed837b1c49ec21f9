/*
 * Shows an address book as a list below tabs, a find field and column headers, and keeps it in
 * step with the card store. The panes report through callbacks set in the constructor, and a
 * change to which cards are listed ends in Reload, which rebuilds the rows from the store
 * according to mode_. Letter tabs and typed characters filter nothing: they move to the first card
 * at or after the letter in the store's current index. So the index is set before rows are loaded,
 * and rows are loaded before a jump. Menu items are bound while the window is active.
 */
#include "views/ListWindow.h"

#include <algorithm>

#include <velcore/ChangeNotices.h>
#include <velcore/DragAndDrop.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostCursor.h>
#include <velcore/HostEditField.h>
#include <velcore/HostLook.h>
#include <velcore/HostMenus.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostPopupMenu.h>
#include <velcore/HostResources.h>
#include <velcore/HostPort.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostShell.h>
#include <velcore/HostSound.h>
#include <velcore/RecordAccessor.h>
#include <velcore/ResourceModule.h>

#include "core/AddressBookDocument.h"
#include "core/Card.h"
#include "core/CardStore.h"
#include "core/NamesExchange.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "core/SortKey.h"
#include "dialogs/RoloPrintDialog.h"
#include "views/CardList.h"
#include "views/TabStrip.h"

namespace names {
namespace {

// The bands of the window, from the top.
constexpr int16_t kToolsHeight = 30;
constexpr int16_t kTabsHeight = 18;
constexpr int16_t kHeadersHeight = 20;
constexpr int16_t kStatusHeight = 18;
constexpr int16_t kInset = 4;
constexpr int16_t kFindLeft = 112;
constexpr int16_t kFindWidth = 150;
// The find field takes at most 254 characters.
constexpr size_t kFindLength = 254;

// The sort field of each sort command, menu positions 8 to 13.
constexpr int kSortFields[] = {kFirstName, kLastName, kCompany, kCity, kZip, kCustom};

// An unknown position, such as one from stored settings, falls back to the first sort, so the
// index stays inside kSortFields. With the first sort at 8, position 10 gives kSortFields[2],
// which is kCompany.
int SortField(int position) {
    if (position < ListSettings::kFirstSort || position > ListSettings::kLastSort) {
        position = ListSettings::kFirstSort;
    }
    return kSortFields[position - ListSettings::kFirstSort];
}

// Replaces the first "%d" only, and a text without one comes back unchanged. "%d cards" with 12
// becomes "12 cards".
std::string Formatted(std::string text, int number) {
    const size_t slot = text.find("%d");
    if (slot != std::string::npos) {
        text.replace(slot, 2, std::to_string(number));
    }
    return text;
}

}  // namespace

ListWindow::ListWindow(AddressBookDocument& document, vel::Rect savedFrame)
    : vel::HostView(document, document.App().Module(), kListWindow, savedFrame), book_(document) {
    const vel::ResourceModule* module = Module();
    newButton_ = &MakePane<vel::HostPictureButton>(vel::Point{kInset, 2}, module, kNewCardButton,
                                                   uint16_t(kNewCardButton + 1),
                                                   uint16_t(kNewCardButton + 2));
    newButton_->onPress = [this](vel::HostPictureButton&) { NewCard(); };
    previous_ = &MakePane<vel::HostPictureButton>(vel::Point{36, 8}, module, kPreviousArrow,
                                                  uint16_t(kPreviousArrow + 1),
                                                  uint16_t(kPreviousArrow + 2));
    previous_->onPress = [this](vel::HostPictureButton&) { StepTab(-1); };
    next_ = &MakePane<vel::HostPictureButton>(vel::Point{52, 8}, module, kNextArrow,
                                              uint16_t(kNextArrow + 1), uint16_t(kNextArrow + 2));
    next_->onPress = [this](vel::HostPictureButton&) { StepTab(1); };
    findField_ = &MakePane<vel::HostEditField>(vel::Rect{6, kFindLeft, 24, kFindLeft + kFindWidth});
    findField_->SetMaxLength(kFindLength);
    findField_->onCommit = [this] { Find(); };
    findField_->onCancel = [] {};
    countPopup_ = &MakePane<vel::HostPopupMenu>(vel::Rect{6, 0, 24, 80}, module, kColumnCountPopup);
    countPopup_->onChoose = [this](vel::HostPopupMenu&, int position) { SetColumnCount(position + 1); };
    tabs_ = &MakePane<TabStrip>(vel::Rect{}, true);
    tabs_->onPress = [this](int16_t code) { PressTab(code); };
    for (size_t i = 0; i < popups_.size(); ++i) {
        popups_[i] = &MakePane<vel::HostPopupMenu>(vel::Rect{}, module, kColumnPopup);
        // The column's index is captured by value, so each popup keeps its own. Popup positions
        // start at 0 and field numbers at 1, hence the + 1 here and the - 1 in UpdateColumnPopups.
        popups_[i]->onChoose = [this, i](vel::HostPopupMenu&, int position) {
            SetColumnField(int(i), position + 1);
        };
    }
    rows_ = &MakePane<CardList>(vel::Rect{}, document);
    rows_->onOpenCard = [this](const vel::RecordPtr& card) { book_.OpenCardWindow(card); };
    rows_->onTyped = [this](uint32_t character) { TypeCharacter(character); };
    rows_->onDrop = [this](const vel::HostEvent& event) { return TakeDrop(event); };
    // Selection changes while another window is in front leave the shared menu alone; Activated
    // binds the item afresh.
    rows_->onSelect = [this] {
        if (IsActive()) {
            BindEditName();
        }
    };
    // The popups stand above the columns, so a new column width means laying them out again as
    // well as redrawing.
    rows_->onColumnsChanged = [this] {
        Resized();
        Invalidate();
    };
    SetBody(rows_);

    const ListSettings& settings = document.List();
    sort_ = settings.sort;
    // Must come before Reload and JumpToText: the rows are expected in this index's order, and
    // JumpRow builds its keys for whichever index is current.
    book_.Cards()->SetCurrentIndex(SortKey::IndexOfField(SortField(sort_)));
    tabs_->Select(settings.tab);
    SetTitle(WindowName(false));
    WatchStore(*book_.Cards());
    UpdateColumnPopups();
    // Needs all panes to exist, since it places every one of them, and the popups take their
    // widths from the document's columns.
    Resized();
    Reload();
    if (tabs_->Selected() != 'A') {
        JumpToText(std::string(1, char(tabs_->Selected())));
    }
    rows_->TakeFocus();
}

// The bound menu actions hold this window's pointer, so none may outlive it.
ListWindow::~ListWindow() {
    vel::TheMenus().UnbindReceiver(this);
}

// The found cards are not part of the settings, so a window left on the found tab, or on no tab,
// is stored as standing at 'A'.
ListSettings ListWindow::Settings() const {
    ListSettings settings;
    settings.sort = int16_t(sort_);
    const int16_t tab = tabs_->Selected();
    settings.tab = tab == TabStrip::kFoundTab || tab == TabStrip::kNoTab ? int16_t('A') : tab;
    return settings;
}

std::string ListWindow::WindowName(bool /*fileForm*/) const {
    const std::string path = book_.Path();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the file name.
    const std::string file = path.substr(path.find_last_of('/') + 1);
    std::string name = vel::LoadResString(Module(), kStringWindowTitle);
    // The title string must hold two "%s": the first takes the file name and the second the list
    // word. With one missing, find gives npos and replace throws.
    name.replace(name.find("%s"), 2, file);
    name.replace(name.find("%s"), 2, vel::LoadResString(Module(), kStringListWord));
    return name;
}

int16_t ListWindow::MinimumWidth() const {
    return 360;
}

// Lays the bands out from the top: tools to 30, tabs to 48, headers to 68, then the rows down to
// the status line. Rect takes top, left, bottom, right. It also shows or hides the column popups,
// so it has to run after a change of columns even when the window's size stays the same.
void ListWindow::Resized() {
    vel::HostView::Resized();
    const vel::Rect client = ClientRect();
    const int16_t right = int16_t(client.right - kInset);
    countPopup_->SetFrame(vel::Rect{6, int16_t(right - 84), 24, right});
    // The find field gives way to the count popup and stays 8 pixels clear of it. In a client area
    // 360 wide, right is 356 and the limit 264, so the field keeps its full right edge of 262; at
    // 340 it ends at 244.
    const int16_t findRight = std::min<int16_t>(int16_t(kFindLeft + kFindWidth), int16_t(right - 92));
    findField_->SetFrame(vel::Rect{6, kFindLeft, 24, findRight});
    const int16_t tabsTop = kToolsHeight;
    tabs_->SetFrame(vel::Rect{tabsTop, kInset, int16_t(tabsTop + kTabsHeight), right});
    const int16_t headersTop = int16_t(tabsTop + kTabsHeight);
    const ColumnSettings& columns = book_.Columns();
    int16_t left = int16_t(kInset + CardList::kCheckWidth);
    for (size_t i = 0; i < popups_.size(); ++i) {
        const ColumnSettings::Column& column = columns.At(i);
        popups_[i]->SetVisible(column.visible != 0);
        const int16_t width = column.width;
        popups_[i]->SetFrame(vel::Rect{int16_t(headersTop + 1), left,
                                       int16_t(headersTop + kHeadersHeight - 1), int16_t(left + width - 1)});
        left = int16_t(left + width);
    }
    const int16_t bottom = int16_t(client.bottom - kStatusHeight);
    rows_->SetFrame(vel::Rect{int16_t(headersTop + kHeadersHeight), kInset, bottom, right});
}

// The base class draws first, and the bands and texts go over what it has drawn.
void ListWindow::Draw(vel::HostPort& port, vel::Rect area) {
    vel::HostView::Draw(port, area);
    const vel::Rect client = ClientRect();
    const vel::HostLook& look = vel::TheLook();
    port.FillRect(vel::Rect{0, 0, kToolsHeight, client.right}, look.headerStyle.back);
    port.SetFont(look.applicationFont);
    port.SetForeColour(vel::kBlack);
    port.DrawTextIn(vel::Rect{9, 74, 24, int16_t(kFindLeft - 4)},
                    vel::LoadResString(Module(), kStringFindCaption), vel::HostPort::Align::kRight);
    // The header of the check boxes' column, and the status line.
    port.FillRect(vel::Rect{int16_t(kToolsHeight + kTabsHeight), kInset,
                            int16_t(kToolsHeight + kTabsHeight + kHeadersHeight), client.right},
                  look.headerStyle.back);
    const vel::Rect status = StatusRect();
    port.FillRect(status, look.headerStyle.back);
    port.DrawTextIn(vel::Rect{int16_t(status.top + 3), int16_t(status.left + 6), status.bottom,
                              int16_t(status.right - 6)},
                    CountText());
}

// Shared by Draw and Reload, so that the area redrawn after a reload is exactly the one the count
// is drawn in.
vel::Rect ListWindow::StatusRect() const {
    const vel::Rect client = ClientRect();
    return vel::Rect{int16_t(client.bottom - kStatusHeight), 0, client.bottom, client.right};
}

// Brings the popups in line with the document: the captions of the fields whose labels can be
// changed, each column's chosen field, and the number of visible columns. Run it after any of
// these change.
void ListWindow::UpdateColumnPopups() {
    const RoloApp& app = book_.Names();
    for (size_t i = 0; i < popups_.size(); ++i) {
        vel::HostPopupMenu& popup = *popups_[i];
        popup.SetItemCaption(kColumnPhone1Item, app.Phone1Label());
        popup.SetItemCaption(kColumnPhone2Item, app.Phone2Label());
        popup.SetItemCaption(kColumnCustomItem, app.CustomLabel());
        popup.SetChosen(book_.Columns().At(i).field - 1);
    }
    countPopup_->SetChosen(book_.Columns().VisibleCount() - 1);
}

// Field 1 is refused along with numbers that are not card fields. Only what the rows show changes,
// not which cards are listed or their order, so a redraw is enough and no Reload is made.
void ListWindow::SetColumnField(int column, int field) {
    if (column < 0 || column >= int(ColumnSettings::kCount) || field < 2 || !IsCardField(field)) {
        return;
    }
    book_.Columns().At(size_t(column)).field = uint8_t(field);
    UpdateColumnPopups();
    Invalidate();
}

void ListWindow::SetColumnCount(int count) {
    // Stores a row edit first, while the column it stands in is still shown.
    rows_->EndEdit(true);
    book_.Columns().SetVisibleCount(count);
    // The window grows or shrinks to fit the columns it shows.
    int width = kInset * 2 + CardList::kCheckWidth;
    for (size_t i = 0; i < ColumnSettings::kCount; ++i) {
        if (book_.Columns().At(i).visible != 0) {
            width += book_.Columns().At(i).width;
        }
    }
    vel::Rect frame = GetWindowFrame();
    frame.right = int16_t(frame.left + std::max<int>(width, MinimumWidth()));
    SetWindowFrame(frame);
    UpdateColumnPopups();
    // Called even if the frame keeps its width, as it does when both the old and the new columns
    // fit in the minimum, because the popups still have to appear or vanish.
    Resized();
    Invalidate();
}

// Rebuilds the rows from the store. kAll and kChecked also count every card in the store into
// cardCount_; kFound leaves that count to RecordChanged.
void ListWindow::Reload() {
    ++reloads_;
    std::vector<vel::RecordId> rows;
    CardStore& store = *book_.Cards();
    switch (mode_) {
        case Mode::kAll:
            (void)store.QueryIds(rows);
            cardCount_ = rows.size();
            break;
        case Mode::kChecked: {
            std::vector<vel::RecordId> all;
            (void)store.QueryIds(all);
            cardCount_ = all.size();
            for (const vel::RecordId id : all) {
                // An id whose card can no longer be fetched is passed over, though it stays in the
                // count taken above.
                const vel::RecordPtr card = store.FindRecordById(id);
                if (card && vel::ConstRecordAccessor(card.get()).GetFieldShort(kCheckedTag) != 0) {
                    rows.push_back(id);
                }
            }
            break;
        }
        case Mode::kFound:
            // Found cards that were deleted since have left found_ (RecordChanged).
            rows = found_;
            break;
    }
    // Held back cards leave the rows in every mode but remain in cardCount_, so CountText
    // subtracts them itself.
    if (!heldBack_.empty()) {
        std::erase_if(rows, [this](vel::RecordId id) { return heldBack_.contains(id); });
    }
    rows_->SetRows(std::move(rows));
    Invalidate(StatusRect());
}

// Keeps a card out of the rows until InsertCard releases it. Holding the same card twice has no
// further effect: insert reports false and the reload is skipped.
void ListWindow::HoldBack(vel::RecordId id) {
    if (heldBack_.insert(id).second) {
        Reload();
    }
}

// The counterpart of HoldBack; a card that was not held back causes no reload.
void ListWindow::InsertCard(vel::RecordId id) {
    if (heldBack_.erase(id) > 0) {
        Reload();
    }
}

// Always rebuilds the rows and returns to the top. For kFound, found_ has to be filled beforehand,
// since Reload copies it.
void ListWindow::SetMode(Mode mode) {
    mode_ = mode;
    Reload();
    rows_->ShowFirst(0);
}

void ListWindow::SelectSort(int position) {
    if (position < ListSettings::kFirstSort || position > ListSettings::kLastSort) {
        position = ListSettings::kFirstSort;
    }
    // The edit is stored before the index changes, because its row may move in the new order.
    rows_->EndEdit(true);
    sort_ = position;
    book_.Cards()->SetCurrentIndex(SortKey::IndexOfField(SortField(position)));
    // Found cards keep the order the search gave them, so a new sort does not touch their rows.
    if (mode_ != Mode::kFound) {
        Reload();
    }
    if (IsActive()) {
        BindSortMenu();
    }
    Invalidate();
    // Presses the current letter again, so that the list stands at the same letter in the new
    // order: with 'M' selected, a change to sorting by city moves to the first city from M on. The
    // checked and found tabs are not pressed again.
    const int16_t tab = tabs_->Selected();
    if (tab >= 'A' && tab <= 'Z') {
        PressTab(tab);
    }
}

void ListWindow::PressTab(int16_t code) {
    // The found tab is reached only through Find, which selects it itself; pressing it just beeps.
    if (code == TabStrip::kFoundTab) {
        vel::Beep();
        return;
    }
    tabs_->Select(code);
    if (code == TabStrip::kCheckedTab) {
        SetMode(Mode::kChecked);
        return;
    }
    if (mode_ != Mode::kAll) {
        SetMode(Mode::kAll);
    }
    // Goes to row 0 rather than searching for "A", so that cards sorting before A, such as those
    // beginning with a digit, are not skipped. An empty list selects -1, meaning no row.
    if (code == 'A') {
        rows_->ShowFirst(0);
        rows_->Select(rows_->Count() > 0 ? 0 : -1);
        return;
    }
    JumpToText(std::string(1, char(code)));
}

// Moves one tab along by way of PressTab, so the mode changes as it would on a click. When the tab
// strip gives the same tab back, nothing happens.
void ListWindow::StepTab(int direction) {
    if (mode_ == Mode::kFound) {
        vel::Beep();
        return;
    }
    const int16_t now = tabs_->Selected();
    const int16_t to = direction > 0 ? tabs_->NextOf(now) : tabs_->PreviousOf(now);
    if (to != now) {
        PressTab(to);
    }
}

void ListWindow::TypeCharacter(uint32_t character) {
    if (character >= 'a' && character <= 'z') {
        character = character - 'a' + 'A';
    }
    // Characters other than A to Z have no tab of their own and select 'A', but the jump below
    // still uses the character itself.
    const bool letter = character >= 'A' && character <= 'Z';
    tabs_->Select(letter ? int16_t(character) : int16_t('A'));
    if (mode_ != Mode::kAll) {
        SetMode(Mode::kAll);
    }
    std::string text;
    if (character < 0x80) {
        text = std::string(1, char(character));
    } else {
        // The character as UTF-8: a key of the text starts with its bytes.
        char bytes[4];
        int length = 0;
        if (character < 0x800) {
            bytes[length++] = char(0xC0 | (character >> 6));
        } else if (character < 0x10000) {
            bytes[length++] = char(0xE0 | (character >> 12));
            bytes[length++] = char(0x80 | ((character >> 6) & 0x3F));
        } else {
            bytes[length++] = char(0xF0 | (character >> 18));
            bytes[length++] = char(0x80 | ((character >> 12) & 0x3F));
            bytes[length++] = char(0x80 | ((character >> 6) & 0x3F));
        }
        // The last byte has the same form for all three lengths, so it is added once here. For
        // U+00E9 the first branch gives C3 and this line A9.
        bytes[length++] = char(0x80 | (character & 0x3F));
        text.assign(bytes, size_t(length));
    }
    JumpToText(text);
}

// Asks the index for a single card between the key of text and the highest key, which is the first
// one at or after text. With Bern, Lyon, Oslo and Rome listed by city, "M" gives row 2, and "T"
// finds nothing and gives the last row, 3. An empty list gives 0. The query covers the whole store
// whatever the mode, so PressTab and TypeCharacter switch to kAll first; a card missing from the
// rows also leads to the last row.
int ListWindow::JumpRow(std::string_view text) const {
    CardStore& store = *book_.Cards();
    const int index = store.CurrentIndex();
    const SortKey::Bytes low = SortKey::FromTexts(index, text, {});
    const SortKey::Bytes high = SortKey::Highest(index);
    std::vector<vel::RecordId> first;
    (void)store.QueryRangeIds(low, high, index, first, 1);
    if (first.empty()) {
        return std::max(0, int(rows_->Count()) - 1);
    }
    const int row = rows_->RowOf(first.front());
    return row >= 0 ? row : std::max(0, int(rows_->Count()) - 1);
}

void ListWindow::JumpToText(std::string_view text) {
    const int row = JumpRow(text);
    rows_->ShowFirst(row);
    // JumpRow gives 0 for an empty list too, so the count decides whether there is a row to
    // select.
    rows_->Select(rows_->Count() > 0 ? row : -1);
}

void ListWindow::Find() {
    vel::BusyCursor busy;
    const std::string text = findField_->Text();
    if (text.empty()) {
        vel::Beep();
        return;
    }
    // Leaves the text selected, so that typing replaces it for the next search.
    findField_->SelectAll();
    // What was found before stays listed and counted until something else is found.
    std::vector<vel::RecordId> found;
    const int16_t status = book_.Cards()->SearchRecords(text, CardStore::TextTags(), found);
    if (status != 0) {
        vel::ReportErrorCode(vel::TheShell(), status, book_.Path());
        return;
    }
    if (found.empty()) {
        vel::ShowNotFound(text);
        return;
    }
    // Taken over only after the search has succeeded with at least one card, and before SetMode,
    // whose Reload reads it.
    found_ = std::move(found);
    tabs_->Select(TabStrip::kFoundTab);
    SetMode(Mode::kFound);
}

// Gives the text of the status line. With the checked cards listed it still counts the whole list,
// not just the rows shown.
std::string ListWindow::CountText() const {
    const vel::ResourceModule* module = Module();
    if (mode_ == Mode::kFound) {
        const int n = int(found_.size());
        return n == 1 ? vel::LoadResString(module, kStringOneFound)
                      : Formatted(vel::LoadResString(module, kStringManyFound), n);
    }
    // A card window's new card is not counted before it joins the list.
    int n = int(cardCount_);
    for (const vel::RecordId id : heldBack_) {
        // Only held back cards that the store can find are subtracted, as only those are in
        // cardCount_: 12 cards with one of them held back read as 11.
        n -= book_.Cards()->FindRecordById(id) ? 1 : 0;
    }
    return n == 1 ? vel::LoadResString(module, kStringOneInList)
                  : Formatted(vel::LoadResString(module, kStringManyInList), n);
}

// Works on the listed rows, not the whole store, so while found cards are listed only those are
// unchecked. The commits are bracketed by one StoreUpdate, and End gives the status that is
// reported.
void ListWindow::UncheckAll() {
    rows_->EndEdit(true);
    CardStore& store = *book_.Cards();
    vel::StoreUpdate update(store);
    for (const vel::RecordId id : rows_->Rows()) {
        const vel::RecordPtr card = store.FindRecordById(id);
        if (!card) {
            continue;
        }
        vel::RecordAccessor fields(card);
        // Cards already unchecked are not committed, which spares needless writes and change
        // notices.
        if (fields.GetFieldShort(kCheckedTag) != 0) {
            fields.SetFieldShort(kCheckedTag, 0);
            store.CommitRecord(*card);
        }
    }
    const int16_t status = update.End();
    if (status != 0) {
        vel::ReportErrorCode(vel::TheShell(), status, book_.Path());
    }
    Invalidate();
}

void ListWindow::NewCard() {
    rows_->EndEdit(true);
    // A card made while the checked cards are listed is one of them.
    book_.OpenCardWindow(book_.Cards()->NewCard(mode_ == Mode::kChecked), true);
}

void ListWindow::EditSelected() {
    if (rows_->Selected() < 0) {
        return;
    }
    if (const vel::RecordPtr card = rows_->CardAt(size_t(rows_->Selected()))) {
        book_.OpenCardWindow(card);
    }
}

// Reloads first, so that a card just added has a row to be found. If the present mode does not
// list the card, the selection is left as it is.
void ListWindow::ShowCard(const vel::RecordPtr& card) {
    Reload();
    const int row = rows_->RowOf(card->Id());
    if (row < 0) {
        return;
    }
    rows_->Select(row);
    rows_->ScrollIntoView(row);
}

// Returns false only when the event carries no drag. Cards of this same store are skipped, since
// adding them would duplicate them, yet the drop still counts as taken.
bool ListWindow::TakeDrop(const vel::HostEvent& event) {
    if (event.drag == nullptr) {
        return false;
    }
    CardStore& store = *book_.Cards();
    for (const vel::RecordPtr& record : event.drag->Records()) {
        if (record->Store() == &store) {
            continue;
        }
        vel::RecordPtr card;
        if (record->Data().Kind() == kCardKind) {
            // A card of another address book comes over whole.
            card = store.NewRecord(vel::HostDatabaseFile::CloneRecordData(*record));
        } else {
            card = store.NewRecord();
            // Any other kind of record becomes a new card, with its description as the text of the
            // field shown in the first column.
            vel::RecordAccessor fields(card);
            fields.SetFieldShort(vel::kKindTag, kCardKind);
            fields.SetFieldText(FieldTag(book_.Columns().At(0).field), record->Describe());
        }
        store.CommitRecord(*card);
    }
    return true;
}

// Binds the window's menu items, which Deactivated takes away again, and makes its book the
// application's current document.
void ListWindow::Activated() {
    vel::HostView::Activated();
    book_.Names().currentDocument = &book_;
    // The labels may have changed since the window was last in front.
    UpdateColumnPopups();
    vel::HostMenus& menus = vel::TheMenus();
    BindEditName();
    menus.BindMenuItem(kNamesMenu, kUncheckAllItem, this, [this](int32_t) { UncheckAll(); }, 0);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kPrintItem, this,
                       [this](int32_t) { Print(); }, 0);
    BindSortMenu();
    NamesExchange::BindFileItems(book_, this);
}

void ListWindow::Print() {
    // Stores the text being edited in a row first, so that the printed cards include it.
    rows_->EndEdit(true);
    RoloPrintDialog::Run(book_, RoloPrintDialog::Request::FromList(*this));
}

// Runs on activation and after each selection change, so the item follows the selection.
void ListWindow::BindEditName() {
    // Edit Name is there only while a row is current.
    vel::HostMenus& menus = vel::TheMenus();
    if (rows_->Selected() >= 0) {
        menus.BindMenuItem(kNamesMenu, kEditNameItem, this, [this](int32_t) { EditSelected(); }, 0);
    } else if (menus.IsMenuItemBound(kNamesMenu, kEditNameItem)) {
        menus.UnbindMenuItem(kNamesMenu, kEditNameItem);
    }
}

// Called again after each sort so that the check mark moves: every position is set, which clears
// the old mark. The custom sort's caption is built anew each time because its label can change.
void ListWindow::BindSortMenu() {
    vel::HostMenus& menus = vel::TheMenus();
    for (int position = ListSettings::kFirstSort; position <= ListSettings::kLastSort; ++position) {
        menus.BindMenuItem(kNamesMenu, position, this,
                           [this, position](int32_t) { SelectSort(position); }, 0);
        menus.CheckMenuItem(kNamesMenu, position, position == sort_);
    }
    std::string custom = vel::LoadResString(Module(), kStringSortBy);
    custom.replace(custom.find("%s"), 2, book_.Names().CustomLabel());
    menus.SetMenuItemCaption(kNamesMenu, kSortCustomItem, custom);
}

void ListWindow::Deactivated() {
    vel::TheMenus().UnbindReceiver(this);
    vel::HostView::Deactivated();
}

// The edit is always stored, and the result never holds back the caller.
bool ListWindow::EndEdit() {
    rows_->EndEdit(true);
    return true;
}

// Adjusts the count and found_ at once, even when the reload is put off, so that neither misses a
// change. While notices are being delivered it only marks a reload as due, so a batch of 40
// changes costs one Reload in ChangesEnded instead of 40.
void ListWindow::RecordChanged(vel::HostRecord& record, vel::RecordChange change) {
    // The count follows the changes while the found cards are listed; a full reload
    // counts anew.
    if (change == vel::RecordChange::kAdded) {
        ++cardCount_;
    } else if (change == vel::RecordChange::kDeleted) {
        cardCount_ -= cardCount_ > 0 ? 1 : 0;
        // Reload lists found_ as it stands, so a deleted card has to leave it here.
        std::erase(found_, record.Id());
    }
    if (vel::TheNotices().Delivering()) {
        reloadDue_ = true;
        return;
    }
    Reload();
}

void ListWindow::ChangesEnded() {
    if (reloadDue_) {
        // Cleared before the reload, so that a request made during it stays marked.
        reloadDue_ = false;
        Reload();
    }
}

bool ListWindow::UnhandledEvent(const vel::HostEvent& event) {
    // Keys left over go to the rows unless the find field has the focus, so the list can be driven
    // from the keyboard without being clicked first.
    if (event.kind == vel::HostEvent::Kind::kKey && Focus() != findField_) {
        return rows_->Key(event);
    }
    return vel::HostView::UnhandledEvent(event);
}

}  // namespace names
