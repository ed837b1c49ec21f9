/*
 * Shows one card of an address book as a sheet with fields, letter tabs, arrows to the
 * neighbouring cards and a button that stamps the notes. Typed text goes first from the editor
 * into the card held by card_, in StopEditing, and from there to the card store, in Commit. Moving
 * to another card follows one order: StopEditing, Leave, then ShowCard. Leave drops a card that
 * stayed empty and commits any other. A new card is held back from the list window until its first
 * commit inserts it there.
 */
#include "views/CardWindow.h"

#include <algorithm>

#include <velcore/Clock.h>
#include <velcore/DateText.h>
#include <velcore/HostCopyCommand.h>
#include <velcore/HostEditField.h>
#include <velcore/HostLook.h>
#include <velcore/HostMenus.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostPort.h>
#include <velcore/HostResources.h>
#include <velcore/HostTextEditor.h>
#include <velcore/HostUndo.h>
#include <velcore/Layout.h>
#include <velcore/RecordLinks.h>
#include <velcore/ResourceModule.h>

#include "core/AddressBookDocument.h"
#include "core/Card.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/NamesExchange.h"
#include "core/RoloApp.h"
#include "core/SortKey.h"
#include "dialogs/RoloPrintDialog.h"
#include "views/ListWindow.h"
#include "views/TabStrip.h"

namespace names {
namespace {

const vel::Colour kCardColour{65535, 65278, 60138};
const vel::Colour kLabelColour{40092, 40092, 40092};
const vel::Colour kFieldEdge{55512, 55512, 55512};
const vel::Colour kCardEdge{35980, 33924, 28784};
// The card lies this far below the window's top: the tab strip and the arrows.
constexpr int16_t kTabsHeight = 18;
// Gap between the tab strip and the origin from which the fields are placed.
constexpr int16_t kCardTop = 4;
// The card's layout items: the fields' places start at item 4, the check box is 20.
constexpr int kFirstFieldItem = 4;
constexpr int kCheckItem = 20;
// The content of the template's frame, which the card's places fill at scale 15.
constexpr int kTemplateWidth = 305;
constexpr int kTemplateHeight = 243;

}  // namespace

// Without a card, or with isNew set, the window starts on a new card with the first name open for
// typing. The panes are created before Resized, which places them through their pointers, and
// Resized runs before EditField, which needs the scale to find the field's place.
CardWindow::CardWindow(AddressBookDocument& document, vel::Rect savedFrame,
                       const vel::RecordPtr& card, bool isNew)
    : vel::HostView(document, document.App().Module(), kCardWindow, savedFrame),
      book_(document),
      places_(vel::Layout::Load(Module(), kCardPlaces)) {
    const vel::ResourceModule* module = Module();
    previous_ = &MakePane<vel::HostPictureButton>(vel::Point{3, 3}, module, kPreviousArrow,
                                                  uint16_t(kPreviousArrow + 1),
                                                  uint16_t(kPreviousArrow + 2));
    previous_->onPress = [this](vel::HostPictureButton&) { Step(-1); };
    next_ = &MakePane<vel::HostPictureButton>(vel::Point{0, 3}, module, kNextArrow,
                                              uint16_t(kNextArrow + 1), uint16_t(kNextArrow + 2));
    next_->onPress = [this](vel::HostPictureButton&) { Step(1); };
    stamp_ = &MakePane<vel::HostPictureButton>(vel::Point{6, 0}, module, kStampButton,
                                               uint16_t(kStampButton + 1), uint16_t(kStampButton + 2));
    stamp_->onPress = [this](vel::HostPictureButton&) { Stamp(); };
    tabs_ = &MakePane<TabStrip>(vel::Rect{}, false);
    tabs_->onPress = [this](int16_t code) { GoToTab(code); };
    SetTitle(WindowName(false));
    Resized();
    if (card && !isNew) {
        ShowCard(card, false);
    } else {
        ShowCard(card ? card : book_.Cards()->NewCard(), true);
        EditField(kFirstName);
    }
}

CardWindow::~CardWindow() {
    // The menu handlers hold a pointer to this window, so none may stay bound once it is gone.
    vel::TheMenus().UnbindReceiver(this);
}

// 0 stands for no card.
vel::RecordId CardWindow::CardId() const {
    return card_.Record() != nullptr ? card_.Record()->Id() : 0;
}

int16_t CardWindow::Scaled(int units) const {
    // Rounded up, as the layout's units are.
    return int16_t((units * scale_ + 14) / 15);
}

// The place of a field in the window: field 1 is layout item 4, field 2 item 5 and so on, while 0
// stands for the check box. A layout top of 17 falls on the card's origin, 22 pixels down, so at
// scale 15 a top of 37 lies at 42. A bottom of 0 means that the field reaches down to 6 pixels
// above the window's lower edge. An item the layout lacks gives an empty rectangle.
vel::Rect CardWindow::FieldRect(int field) const {
    const vel::LayoutItem* item = places_.Item(field == 0 ? kCheckItem : kFirstFieldItem + field - 1);
    if (item == nullptr) {
        return {};
    }
    const int16_t top = int16_t(kTabsHeight + kCardTop);
    const int16_t bottom = item->rect.bottom == 0 ? int16_t(ClientRect().bottom - 6)
                                                  : int16_t(top + Scaled(item->rect.bottom - 17));
    return vel::Rect{int16_t(top + Scaled(item->rect.top - 17)), Scaled(item->rect.left), bottom,
                     Scaled(item->rect.right)};
}

void CardWindow::Resized() {
    vel::HostView::Resized();
    const vel::Rect client = ClientRect();
    // The card grows with the window: scale 15 shows it at its template's size.
    const int byWidth = client.Width() * 15 / kTemplateWidth;
    const int byHeight = client.Height() * 15 / kTemplateHeight;
    // The tighter direction decides, so the whole card fits: a client area of 610 by 364 allows 30
    // by width and 22 by height, and 22 is used. Below 15 the card is not shrunk further; a
    // smaller window cuts it off.
    scale_ = std::max(15, std::min(byWidth, byHeight));
    tabs_->SetFrame(vel::Rect{2, 20, kTabsHeight, int16_t(client.right - 20)});
    next_->SetFrame(vel::Rect{3, int16_t(client.right - 16), 16, int16_t(client.right - 3)});
    stamp_->SetFrame(vel::Rect{int16_t(client.bottom - 31), 8, int16_t(client.bottom - 6), 33});
    if (editor_ != nullptr) {
        // An open editor has to follow its field, which moves and grows with the scale just set.
        editor_->SetFrame(FieldRect(edited_));
    }
}

// Puts card, which must not be null, in place of the one shown. It stores nothing of the old card,
// so callers run StopEditing and Leave first. The watch moves along: the old record is released
// before card_ is loaded with the new one.
void CardWindow::ShowCard(const vel::RecordPtr& card, bool isNew) {
    if (CardRecord()) {
        UnwatchRecord(*CardRecord());
    }
    card_.LoadRecord(card);
    newCard_ = isNew;
    if (isNew) {
        if (ListWindow* list = book_.FindListWindow()) {
            // Commit later passes the same id to InsertCard.
            list->HoldBack(card->Id());
        }
    }
    WatchRecord(*card);
    UpdateTab(isNew);
    Invalidate();
}

// Selects the tab for the first letter of the field that the current index sorts by: "miller"
// gives M. Digits, signs and letters outside ASCII select no tab. If that field is empty, a new
// card clears the tab and an existing one leaves it as it was.
void CardWindow::UpdateTab(bool isNew) {
    const int field = SortKey::FieldOfIndex(book_.Cards()->CurrentIndex());
    const std::string text = card_.GetFieldText(FieldTag(field));
    if (text.empty()) {
        if (isNew) {
            tabs_->Select(TabStrip::kNoTab);
        }
        return;
    }
    char first = text[0];
    if (first >= 'a' && first <= 'z') {
        first = char(first - 'a' + 'A');
    }
    tabs_->Select(first >= 'A' && first <= 'Z' ? int16_t(first) : TabStrip::kNoTab);
}

// Opens an editor over the field, after storing the one open before. The notes get an editor for
// several lines, the other fields a plain edit field. A number that is no card field is ignored
// and leaves the present edit open.
void CardWindow::EditField(int field) {
    if (!IsCardField(field)) {
        return;
    }
    StopEditing(true);
    edited_ = field;
    const vel::Rect place = FieldRect(field);
    const vel::HostLook& look = vel::TheLook();
    // The whole stored text, however long: editing never cuts it.
    const std::string text = card_.GetFieldText(FieldTag(field));
    if (field == kNotes) {
        vel::HostTextEditor& notes = vel::CreateTextEditor(Content(), place, look.entryFont,
                                                           vel::kBlack, kCardColour);
        vel::EditorSetText(notes, text);
        editor_ = &notes;
    } else {
        editor_ = &MakePane<vel::HostEditField>(place, text);
        editor_->SetFont(look.entryFont);
        editor_->SetColours(vel::kBlack, kCardColour);
        // A commit in the field does nothing by itself; the text is taken over when StopEditing
        // runs.
        editor_->onCommit = [] {};
        editor_->onCancel = [this] { StopEditing(false); };
    }
    editor_->SelectAll();
    editor_->TakeFocus();
    Invalidate();
}

// Closes the editor and, with store set, writes its text into the card in memory; the store learns
// of it in Commit. Unchanged text is not written, so that looking into a field does not count as a
// change to the card.
void CardWindow::StopEditing(bool store) {
    if (editor_ == nullptr) {
        return;
    }
    vel::HostEditField* editor = editor_;
    const int field = edited_;
    // Reset before the pane is removed, so that a nested call returns at once. With edited_ at 0,
    // Draw paints the field again.
    editor_ = nullptr;
    edited_ = 0;
    if (store && card_.Record() != nullptr && card_.GetFieldText(FieldTag(field)) != editor->Text()) {
        card_.SetFieldText(FieldTag(field), editor->Text());
    }
    Content().RemovePane(*editor);
    Invalidate();
}

void CardWindow::ToggleChecked() {
    // Changes the card in memory only; like typed text, the mark reaches the store with the next
    // Commit.
    card_.SetFieldShort(kCheckedTag, card_.GetFieldShort(kCheckedTag) == 0 ? 1 : 0);
    Invalidate(FieldRect(0));
}

void CardWindow::Finish() {
    // The order matters: Leave asks whether the card is empty, and text still in the editor would
    // not count, so a card just typed could be deleted.
    StopEditing(true);
    Leave();
}

// Settles the card before the window turns to another or closes. A record that does not belong to
// this book's store is left alone. An empty card is deleted if the store can find it, and
// otherwise nothing is kept of it.
void CardWindow::Leave() {
    CardStore& store = *book_.Cards();
    auto* card = static_cast<Card*>(card_.Record());
    if (card == nullptr || card->Store() != &store) {
        return;
    }
    if (card->IsEmpty()) {
        if (store.FindRecordById(card->Id())) {
            store.DeleteRecord(*card);
        }
        return;
    }
    Commit();
}

void CardWindow::Commit() {
    auto* card = static_cast<Card*>(card_.Record());
    if (card == nullptr || card->Store() != book_.Cards()) {
        return;
    }
    // A new card is committed even when nothing marks it as modified; an existing one only after a
    // change.
    if (card->IsModified() || newCard_) {
        book_.Cards()->CommitRecord(*card);
    }
    if (newCard_) {
        // Cleared with the first commit, so that the card is inserted in the list once.
        newCard_ = false;
        if (ListWindow* list = book_.FindListWindow()) {
            list->InsertCard(card->Id());
        }
    }
}

void CardWindow::Print() {
    // The card prints as the window shows it: what is typed is stored first.
    StopEditing(true);
    const auto* card = static_cast<const Card*>(card_.Record());
    // Commit does not test for emptiness itself, so an empty card is kept out of the store here.
    // The print dialog opens in either case.
    if (card != nullptr && !card->IsEmpty()) {
        Commit();
    }
    RoloPrintDialog::Run(book_, RoloPrintDialog::Request::FromCard(*this));
}

void CardWindow::NewCard() {
    StopEditing(true);
    auto* card = static_cast<Card*>(card_.Record());
    // The card shown is still blank and serves as the new one.
    if (card != nullptr && card->IsEmpty()) {
        return;
    }
    vel::TheUndo().Clear();
    Leave();
    ShowCard(book_.Cards()->NewCard(), true);
    EditField(kFirstName);
}

// Goes to the next card for a positive direction and to the previous one for a negative. At either
// end of the list the present card stays, though its edit has been closed and stored.
void CardWindow::Step(int direction) {
    StopEditing(true);
    // Kept before Leave, which may delete the card; its id is needed below to find the place in
    // the list.
    const vel::RecordPtr here = CardRecord();
    Leave();
    CardStore& store = *book_.Cards();
    std::vector<vel::RecordId> ids;
    (void)store.QueryIds(ids);
    const auto at = std::find(ids.begin(), ids.end(), here ? here->Id() : 0);
    vel::RecordPtr to;
    if (at != ids.end()) {
        if (direction > 0 && at + 1 != ids.end()) {
            to = store.FindRecordById(*(at + 1));
        } else if (direction < 0 && at != ids.begin()) {
            to = store.FindRecordById(*(at - 1));
        }
    } else if (!ids.empty()) {
        // The card left was empty and has gone: the first of the others.
        to = store.FindRecordById(ids.front());
    }
    if (to) {
        ShowCard(to, false);
    }
}

// Shows the first card at or after the tab's letter in the current sort order. The range runs to
// the highest key rather than to the end of the letter: with cards under B and D only, tab C shows
// the first one under D.
void CardWindow::GoToTab(int16_t code) {
    StopEditing(true);
    Leave();
    CardStore& store = *book_.Cards();
    const int index = store.CurrentIndex();
    const std::string letter(1, char(code == TabStrip::kNoTab ? 'A' : code));
    std::vector<vel::RecordId> ids;
    // Tab A starts from the empty key, so that cards sorting before the letter A are reached too.
    const SortKey::Bytes low = code == 'A' ? SortKey::Bytes{} : SortKey::FromTexts(index, letter, {});
    (void)store.QueryRangeIds(low, SortKey::Highest(index), index, ids, 1);
    if (ids.empty()) {
        (void)store.QueryIds(ids);
        if (ids.empty()) {
            return;
        }
        // Nothing sorts at or after the letter, so the last card of all is shown.
        ids.front() = ids.back();
    }
    if (const vel::RecordPtr card = store.FindRecordById(ids.front())) {
        ShowCard(card, false);
    }
    // Comes last because ShowCard has just selected the tab of the card's own letter, D in the
    // example above, and the pressed tab should stay selected.
    tabs_->Select(code);
}

void CardWindow::Stamp() {
    if (edited_ != kNotes) {
        EditField(kNotes);
        // EditField leaves the whole text selected, so the selection is moved to the end and the
        // stamp follows the notes already there. When the notes are being edited already, the
        // stamp goes in where the user is working.
        editor_->SetSelection(editor_->Text().size(), editor_->Text().size());
    }
    const vel::TimeValue now = vel::GetNowSeconds();
    editor_->Insert(" " + vel::FormatDate(now) + " " + vel::FormatTime(now));
}

// Returns 0 for the check box, the number of a field from 1 up, or -1 for a point on none of them.
int CardWindow::FieldAt(vel::Point point) const {
    if (FieldRect(0).Contains(point)) {
        return 0;
    }
    for (int field = 1; field <= kFieldCount; ++field) {
        if (FieldRect(field).Contains(point)) {
            return field;
        }
    }
    return -1;
}

// Paints from back to front: window ground, shadow, sheet, fields, captions, check box. A field
// with text gets a line beneath it, and an empty one a frame with its label inside. The field
// being edited is left out, since the editor pane covers it.
void CardWindow::Draw(vel::HostPort& port, vel::Rect area) {
    vel::HostView::Draw(port, area);
    const vel::Rect client = ClientRect();
    const vel::HostLook& look = vel::TheLook();
    port.FillRect(client, look.headerStyle.back);
    // The card: a sheet under the tabs, with a shadow.
    const vel::Rect sheet{int16_t(kTabsHeight), 2, int16_t(client.bottom - 2), int16_t(client.right - 2)};
    port.FillRect(vel::Rect{int16_t(sheet.top + 2), int16_t(sheet.left + 2), int16_t(sheet.bottom + 2),
                            int16_t(sheet.right + 2)},
                  vel::Colour{45000, 45000, 45000});
    port.FillRect(sheet, kCardColour);
    port.SetForeColour(kCardEdge);
    port.FrameRect(sheet);
    port.SetFont(look.entryFont);
    const RoloApp& app = book_.Names();
    for (int field = 1; field <= kFieldCount; ++field) {
        if (field == edited_) {
            continue;
        }
        const vel::Rect place = FieldRect(field);
        const std::string text = card_.GetFieldText(FieldTag(field));
        port.SetForeColour(vel::kBlack);
        if (!text.empty()) {
            const vel::Rect inside{int16_t(place.top + 1), int16_t(place.left + 3), place.bottom, place.right};
            if (field == kNotes) {
                port.DrawWrappedText(inside, text);
            } else {
                port.DrawTextIn(inside, text);
            }
            port.SetForeColour(kFieldEdge);
            port.DrawLine({place.left, int16_t(place.bottom - 1)}, {int16_t(place.right - 1), int16_t(place.bottom - 1)});
            continue;
        }
        // Empty notes show no label inside; their caption stands beside them.
        if (field != kNotes) {
            port.SetForeColour(kLabelColour);
            port.DrawTextIn(vel::Rect{place.top, int16_t(place.left + 4), place.bottom, place.right},
                            app.FieldLabel(field));
        }
        port.SetForeColour(kFieldEdge);
        port.FrameRect(place);
    }
    // The captions beside the phones, the fax and the notes.
    port.SetForeColour(vel::Colour{26214, 26214, 26214});
    const std::pair<int, uint16_t> captions[] = {
        {kPhone1, kStringPhonesCaption}, {kFax, kStringFaxCaption}, {kNotes, kStringNotesCaption}};
    for (const auto& [field, text] : captions) {
        const vel::Rect place = FieldRect(field);
        // Right-aligned in the margin, ending 3 pixels before the field.
        port.DrawTextIn(vel::Rect{int16_t(place.top + 1), 3, place.bottom, int16_t(place.left - 3)},
                        vel::LoadResString(Module(), text), vel::HostPort::Align::kRight);
    }
    const vel::Rect box = FieldRect(0);
    port.SetForeColour(vel::kBlack);
    port.FillRect(box, vel::kWhite);
    port.FrameRect(box);
    if (card_.GetFieldShort(kCheckedTag) != 0) {
        TabStrip::DrawCheckMark(port, box);
    }
}

bool CardWindow::UnhandledEvent(const vel::HostEvent& event) {
    if (event.kind == vel::HostEvent::Kind::kPress) {
        const int field = FieldAt(event.where);
        if (field == 0) {
            // An open editor stays open: the check box is not a field to move to.
            ToggleChecked();
            return true;
        }
        if (field > 0) {
            EditField(field);
            return true;
        }
        // A press beside all fields closes the editor and keeps its text.
        StopEditing(true);
        return true;
    }
    if (event.kind != vel::HostEvent::Kind::kKey) {
        return vel::HostView::UnhandledEvent(event);
    }
    if (event.keyCode == vel::HostEvent::kKeyTab || event.character == vel::HostEvent::kCharTab) {
        const bool back = event.Has(vel::HostEvent::kShift);
        int field = edited_;
        // With no field open, Tab starts at the salutation and Shift+Tab at the notes. Otherwise
        // the two keys go round in a ring between field 1 and the notes: Tab in the notes leads to
        // field 1, and Shift+Tab in field 1 back to the notes.
        if (field == 0) {
            field = back ? kNotes : kSalutation;
        } else {
            field = back ? (field == 1 ? kNotes : field - 1) : (field == kNotes ? 1 : field + 1);
        }
        EditField(field);
        return true;
    }
    if (event.IsEscape() && editor_ != nullptr) {
        // Escape drops what was typed; the card keeps its former text.
        StopEditing(false);
        return true;
    }
    return false;
}

// Makes this book the current one and binds the menu items that act on this window. Deactivated
// unbinds them all again. Copy and the link item depend on the card, so they are bound only when
// there is one that suits them.
void CardWindow::Activated() {
    vel::HostView::Activated();
    book_.Names().currentDocument = &book_;
    vel::HostMenus& menus = vel::TheMenus();
    menus.BindMenuItem(kNamesMenu, kNewNameItem, this, [this](int32_t) { NewCard(); }, 0);
    NamesExchange::BindFileItems(book_, this);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kPrintItem, this,
                       [this](int32_t) { Print(); }, 0);
    const vel::RecordPtr card = CardRecord();
    if (!card) {
        return;
    }
    // While no field is edited, Copy copies the card itself, for pasting elsewhere.
    if (editor_ == nullptr && !card->IsEmpty()) {
        menus.BindMenuItem(
            vel::HostMenus::kEditMenu, vel::hostres::kCopyItem, this,
            [card](int32_t) {
                vel::TheUndo().Execute(
                    std::make_unique<vel::HostCopyCommand>(std::vector<vel::RecordPtr>{card}));
            },
            0);
    }
    if (vel::GetRecordLink(*card)) {
        menus.BindMenuItem(vel::HostMenus::kEditMenu, vel::hostres::kFollowLinkItem, this,
                           [card](int32_t) { vel::FollowLink(*card); }, 0);
    }
}

void CardWindow::Deactivated() {
    vel::TheMenus().UnbindReceiver(this);
    vel::HostView::Deactivated();
}

// Stores the typed text in the card but does not commit the card.
bool CardWindow::EndEdit() {
    StopEditing(true);
    return true;
}

std::string CardWindow::WindowName(bool /*fileForm*/) const {
    const std::string path = book_.Path();
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the file name.
    const std::string file = path.substr(path.find_last_of('/') + 1);
    std::string name = vel::LoadResString(Module(), kStringWindowTitle);
    // The title string must hold "%s" twice, first for the file and then for the word for a card;
    // replace throws std::out_of_range where one is absent.
    name.replace(name.find("%s"), 2, file);
    name.replace(name.find("%s"), 2, vel::LoadResString(Module(), kStringCardWord));
    return name;
}

}  // namespace names
