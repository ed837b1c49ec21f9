/*
 * Runs a note's window from loading its record to saving, deleting or giving it away. The record
 * is reached through the handle pane, so dropping the handle is what marks the note as gone. The
 * editor, the window frame and colourIndex_ hold the live state: LoadNote fills them from the
 * record, NoteChanged compares the two sides, and SaveNote writes them back and commits. Saving
 * happens on deactivation, after a drop and in the destructor. QueryClose and NoteMovedAway delete
 * the record and drop the handle, which leaves the destructor nothing to write.
 */
#include "views/NoteWindow.h"

#include <velcore/ByteOrder.h>
#include <velcore/DragAndDrop.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FrontEnd.h>
#include <velcore/HostCommandQueue.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostLook.h>
#include <velcore/HostMenus.h>
#include <velcore/HostPort.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/HostTextEditor.h>
#include <velcore/ModalDialog.h>
#include <velcore/RecordLinks.h>
#include <velcore/RectMath.h>
#include <velcore/Utf8.h>

#include "core/NoteAccessor.h"
#include "core/NoteApp.h"
#include "core/NoteIds.h"
#include "core/NotesDocument.h"
#include "core/NotesStore.h"
#include "views/ConfirmClose.h"

namespace notes {
namespace {

// Room below the text, so that the last line does not touch the window's edge.
constexpr int kBottomMargin = 3;
// The drop feedback: gray squares in the corners of the body.
constexpr int kMarkSize = 5;
constexpr int kMarkInset = 2;
// How much of the first line the Window menu shows.
constexpr size_t kNameLength = 40;

vel::HostFont NoteFont() {
    return vel::TheLook().applicationFont;
}

}  // namespace

NoteWindow::NoteWindow(NotesDocument& document, vel::RecordPtr record)
    : vel::HostView(document, document.App().Module(), kNoteWindow, vel::Rect{}),
      font_(NoteFont()) {
    // A failure below unwinds the half-built window; the caller reports it.
    rowHeight_ = int16_t(vel::FontHeight(font_) + 3);
    // Black-and-white displays show plain notes; colour displays start with yellow.
    ApplyScheme(vel::TheFrontEnd().ColourLevel() < 3 ? -1 : 0);
    // Row height and scheme must be set by now: LoadNote takes the handle's frame from the one and
    // the editor's background from the other. A colour stored in the record then replaces the
    // default chosen above.
    LoadNote(std::move(record));
    // A new note is in the file at once; a note read from it only when loading
    // changed it.
    const vel::RecordPtr note = Note();
    if (note->Id() == 0 || note->IsModified()) {
        Notes().Store()->CommitRecord(*note);
    }
    Invalidate();
}

// Without a handle the note was deleted or moved away, and there is nothing to do. Otherwise an
// empty text deletes the record, and any other text is saved only when something differs. The work
// runs under Guarded so that a failure is reported here.
NoteWindow::~NoteWindow() {
    if (!HasNote()) {
        return;
    }
    const bool failed = vel::Guarded(Document().App().Instance(), [this] {
        const vel::RecordPtr note = Note();
        vel::HostDatabaseFile* store = note->Store();
        // With its store gone or closed, the record can be neither saved nor deleted.
        if (store == nullptr || !store->IsOpen()) {
            return;
        }
        if (EditorGetText(*editor_).empty()) {
            if (note->Id() != 0) {
                store->DeleteRecord(*note);
            }
            return;
        }
        if (NoteChanged()) {
            SaveNote();
        }
    });
    if (failed) {
        vel::ReportError();
    }
}

NotesDocument& NoteWindow::Notes() const {
    return static_cast<NotesDocument&>(Document());
}

// The window keeps no record of its own, so it has a note exactly as long as it has a handle.
vel::RecordPtr NoteWindow::Note() const {
    return handle_ != nullptr ? handle_->Record() : nullptr;
}

vel::RecordId NoteWindow::NoteId() const {
    const vel::RecordPtr note = Note();
    return note ? note->Id() : 0;
}

// ---- Loading and saving ----

void NoteWindow::LoadNote(vel::RecordPtr record) {
    // Loading again replaces the handle but keeps the editor, which is created only the first
    // time.
    DropHandle();
    if (!record) {
        record = Notes().Store()->NewRecord();
    }
    if (editor_ == nullptr) {
        editor_ =
            &vel::CreateTextEditor(Content(), EditorFrame(), font_, vel::kBlack, scheme_.body);
        // What the store can keep in one field.
        editor_->SetMaxLength(vel::HostDatabaseFile::kMaxFieldBytes);
    }
    NoteAccessor fields(record);
    fields.MakeNote();
    if (const std::optional<int16_t> index = fields.ColourIndex()) {
        ApplyScheme(*index);
    }
    const vel::Rect frame = fields.Frame();
    // An unusable stored frame is ignored, and the window keeps the frame it has.
    if (NoteAccessor::IsUsableFrame(frame)) {
        SetWindowFrame(frame);
    }
    handle_ = &MakePane<NoteHandle>(HandleFrame(), record);
    vel::EditorSetText(*editor_, fields.GetRecordText());
    // The caret starts at the top, where a reader begins.
    editor_->SetSelection(0, 0);
}

// Needs a note, so callers test HasNote first. A negative length for the text field counts as a
// change by itself, so such a record is saved even when the text read from it equals the editor's.
bool NoteWindow::NoteChanged() const {
    const NoteAccessor fields(Note());
    return fields.GetFieldLength(vel::kTextTag) < 0 ||
           fields.GetRecordText() != vel::EditorGetText(*editor_) ||
           fields.Frame() != GetWindowFrame() || fields.ColourIndex() != colourIndex_;
}

// Does not catch failures itself: the destructor and SaveIfChanged call it under Guarded and
// report them.
void NoteWindow::SaveNote() {
    const vel::RecordPtr note = Note();
    if (!note || note->Store() == nullptr) {
        return;
    }
    NoteAccessor fields(note);
    fields.MakeNote();
    fields.SetFieldText(vel::kTextTag, vel::EditorGetText(*editor_));
    fields.SetFrame(GetWindowFrame());
    fields.SetColourIndex(colourIndex_);
    note->Store()->CommitRecord(*note);
    // handle_ cannot be null here, since Note() got the record through it.
    handle_->Invalidate();
}

void NoteWindow::SaveIfChanged() {
    if (!HasNote() || !NoteChanged()) {
        return;
    }
    if (vel::Guarded(Document().App().Instance(), [this] { SaveNote(); })) {
        vel::ReportError();
    }
}

void NoteWindow::DropHandle() {
    if (handle_ == nullptr) {
        return;
    }
    NoteHandle* going = handle_;
    // Cleared before the pane is removed, so that anything the removal sets off already finds a
    // window without a note.
    handle_ = nullptr;
    Content().RemovePane(*going);
}

// Reached from the handle's own RecordMovedAway, whose pane is removed here, so that method must
// do nothing more after this call.
void NoteWindow::NoteMovedAway() {
    const vel::RecordPtr note = Note();
    if (!note) {
        return;
    }
    if (vel::HostDatabaseFile* store = note->Store(); store != nullptr && note->Id() != 0) {
        store->DeleteRecord(*note);
    }
    DropHandle();
    Hide();
    // The drop that moved the note is still being handled, here and in the window
    // it went to; the window closes after that.
    uint8_t key[4];
    // The command carries the window's key, not a pointer, as four bytes with the lowest first:
    // key 0x01020304 goes out as 04 03 02 01.
    vel::StoreLE32(key, Key());
    vel::PostCommand(kCloseMovedNote, std::vector<uint8_t>(key, key + 4), &Document().App());
}

// ---- Colours ----

void NoteWindow::ApplyScheme(int16_t index) {
    colourIndex_ = index;
    // Colour indices start at -1 and scheme numbers at 0, so -1 becomes scheme 0 (plain) and 2
    // becomes scheme 3.
    scheme_ = NoteScheme::For(index + 1, vel::TheFrontEnd().ColourLevel());
    if (editor_ != nullptr) {
        editor_->SetColours(vel::kBlack, scheme_.body);
    }
    // The window's frame carries the note's colour too.
    SetFrameColour(scheme_.body);
    Invalidate();
}

void NoteWindow::NextColour() {
    // Testing for 2 or more, not just 2, also brings a larger index read from a record back to 0.
    ApplyScheme(colourIndex_ >= 2 ? 0 : int16_t(colourIndex_ + 1));
}

// ---- Layout and drawing ----

vel::Rect NoteWindow::EditorFrame() const {
    const vel::Rect client = ClientRect();
    // The right margin is 26 - 14 = 12: a client edge at 200 puts the editor's at 188, which makes
    // it 174 wide, 26 less than the window. The lower bounds keep the editor at least 1 by 1, even
    // while the window still has the empty frame it was constructed with.
    const int right = std::max(kEditorLeft + 1, client.right - (kEditorInset - kEditorLeft));
    const int bottom = std::max(kStripHeight + 1, client.bottom - kBottomMargin);
    return vel::MakeRect(kEditorLeft, kStripHeight, right, bottom);
}

// One text row high: a font height of 12 makes rowHeight_ 15, and the handle then spans y 16 to
// 31.
vel::Rect NoteWindow::HandleFrame() const {
    return vel::MakeRect(0, kStripHeight, NoteHandle::kWidth, kStripHeight + rowHeight_);
}

vel::Rect NoteWindow::BodyRect() const {
    const vel::Rect client = ClientRect();
    return vel::MakeRect(0, kStripHeight, client.right, client.bottom);
}

// Either pane may be missing: LoadNote sets the window's frame before it makes the handle, and
// DropHandle leaves none.
void NoteWindow::Resized() {
    if (editor_ != nullptr) {
        editor_->SetFrame(EditorFrame());
    }
    if (handle_ != nullptr) {
        handle_->SetFrame(HandleFrame());
    }
}

void NoteWindow::LookChanged() {
    font_ = NoteFont();
    rowHeight_ = int16_t(vel::FontHeight(font_) + 3);
    if (editor_ != nullptr) {
        editor_->SetFont(font_);
    }
    vel::HostView::LookChanged();
}

void NoteWindow::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    const vel::Rect client = ClientRect();
    port.FillRect(BodyRect(), scheme_.body);
    port.FillRect(vel::MakeRect(0, 0, client.right, kStripHeight), scheme_.strip);
    // A plain note's strip has the body's colour; a hairline still marks it.
    if (scheme_.strip == scheme_.body) {
        port.SetForeColour(vel::kLightGrey);
        // This is y = 15, the last row of the 16-high strip.
        port.DrawLine(vel::Point{0, kStripHeight - 1},
                      vel::Point{int16_t(client.right - 1), kStripHeight - 1});
    }
}

void NoteWindow::DrawOver(vel::HostPort& port, vel::Rect /*area*/) {
    if (highlightShown_ == 0) {
        return;
    }
    // In a client area of 200 by 100 the body starts at y 16 and the inset rectangle runs from (2,
    // 18) to (198, 98), so the squares start at x 2 and 193 and at y 18 and 93.
    const vel::Rect body = vel::InsetRect(BodyRect(), kMarkInset, kMarkInset);
    const int xs[] = {body.left, body.right - kMarkSize};
    const int ys[] = {body.top, body.bottom - kMarkSize};
    for (int y : ys) {
        for (int x : xs) {
            port.FillRect(vel::MakeRect(x, y, x + kMarkSize, y + kMarkSize), vel::kGrey);
        }
    }
}

std::string NoteWindow::WindowName(bool /*fileForm*/) const {
    const std::string title = Title();
    if (editor_ == nullptr) {
        return title;
    }
    const std::string text = vel::EditorGetText(*editor_);
    // Without a line break the search gives npos and substr takes the whole text. The view points
    // into text, which must stay unchanged until the name is built.
    const std::string_view line = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    if (line.empty()) {
        return title;
    }
    // The limit counts bytes, not characters: a line of 40 bytes is shown whole, one of 41 is cut
    // and gets the dots.
    if (line.size() <= kNameLength) {
        return title + ": " + std::string(line);
    }
    return title + ": " + std::string(line.substr(0, vel::Utf8PrefixLength(line, kNameLength))) +
           "...";
}

// ---- Activation and the link ----

void NoteWindow::Activated() {
    vel::HostView::Activated();
    SetFocus(editor_);
    const vel::RecordPtr note = Note();
    // The menu item is bound only while a window with a linked note is active; Deactivated gives
    // it up again.
    if (note && vel::GetRecordLink(*note)) {
        BindFollowLink();
    }
}

void NoteWindow::Deactivated() {
    UnbindFollowLink();
    SetFocus(nullptr);
    // What was typed is in the file as soon as the user turns to something else.
    SaveIfChanged();
    vel::HostView::Deactivated();
}

// The callback holds the window's key instead of this and looks the window up at each call, so
// that a call after the window has gone does nothing.
void NoteWindow::BindFollowLink() {
    const vel::ViewKey key = Key();
    vel::TheMenus().BindMenuItem(
        vel::HostMenus::kEditMenu, vel::hostres::kFollowLinkItem, this,
        [key](int32_t) {
            if (auto* window = dynamic_cast<NoteWindow*>(vel::TheDesktop().FindView(key))) {
                window->FollowNoteLink();
            }
        },
        0);
}

// Lets go of the item only while this window is its receiver, so that a binding made by another
// window survives. Item numbers start at 1, hence the index one lower, and the size test keeps
// that index in range.
void NoteWindow::UnbindFollowLink() {
    vel::HostMenus& menus = vel::TheMenus();
    const vel::HostMenus::Menu* menu = menus.FindMenu(vel::HostMenus::kEditMenu);
    if (menu == nullptr || menu->items.size() < size_t(vel::hostres::kFollowLinkItem) ||
        menu->items[vel::hostres::kFollowLinkItem - 1].receiver != this) {
        return;
    }
    menus.UnbindMenuItem(vel::HostMenus::kEditMenu, vel::hostres::kFollowLinkItem);
}

void NoteWindow::FollowNoteLink() {
    const vel::RecordPtr note = Note();
    // A false result leads to a second look at the link. If it is gone, the menu item is unbound
    // and the handle redrawn, which then shows the grip in place of the link mark.
    if (!note || vel::FollowLink(*note)) {
        return;
    }
    // The user may have removed a link that leads nowhere.
    if (!vel::GetRecordLink(*note)) {
        UnbindFollowLink();
        if (handle_ != nullptr) {
            handle_->Invalidate();
        }
    }
}

// ---- Closing ----

bool NoteWindow::QueryClose() {
    // Stays false until the last step, so that a refused confirmation or a failure on the way
    // keeps the window open.
    bool closes = false;
    const bool failed = vel::Guarded(Document().App().Instance(), [&] {
        if (!vel::EditorGetText(*editor_).empty() && !ConfirmDelete()) {
            return;
        }
        const vel::RecordPtr note = Note();
        if (note && note->Store() != nullptr && note->Id() != 0) {
            note->Store()->DeleteRecord(*note);
        }
        // With the handle gone the destructor returns early and does not save the deleted note
        // again.
        DropHandle();
        closes = true;
    });
    if (failed) {
        vel::ReportError();
        return false;
    }
    return closes;
}

bool NoteWindow::ConfirmDelete() const {
    if (vel::TheShell().SkipConfirmation()) {
        return true;
    }
    // Only a result of 1 deletes; any other outcome of the dialog keeps the note.
    return vel::RunModalDialog(Module(), kConfirmDialog, &Confirm) == 1;
}

// ---- Events ----

bool NoteWindow::HandleEvent(const vel::HostEvent& event) {
    bool used = false;
    if (event.kind == vel::HostEvent::Kind::kPress && event.where.y >= 0 &&
        event.where.y < kStripHeight) {
        NextColour();
        used = true;
    }
    // Keys go to the text, wherever the focus is.
    if (event.kind == vel::HostEvent::Kind::kKey && Focus() != editor_ && editor_->Key(event)) {
        return true;
    }
    // A press in the strip still reaches the base class, and counts as used even when the base
    // class does not take it.
    return vel::HostView::HandleEvent(event) || used;
}

bool NoteWindow::UnhandledEvent(const vel::HostEvent& event) {
    using Kind = vel::HostEvent::Kind;
    switch (event.kind) {
        case Kind::kDragOver:
            if (!Accepts(event.drag)) {
                ShowHighlight(false);
                return false;
            }
            ShowHighlight(true);
            return true;
        case Kind::kDragLeave:
            ShowHighlight(false);
            return false;
        case Kind::kDrop:
            // Goes off before the drop is judged, so that a refused drop leaves no marks behind.
            ShowHighlight(false);
            // Accepts must come first: it turns away a null drag before the pointer is
            // dereferenced.
            return Accepts(event.drag) && TakeDrop(*event.drag);
        default:
            return vel::HostView::UnhandledEvent(event);
    }
}

// One record other than this note is enough, and TakeDrop skips the note itself. A drag of this
// note alone, or of no records, is refused.
bool NoteWindow::Accepts(const vel::DragSession* drag) const {
    if (drag == nullptr || !HasNote()) {
        return false;
    }
    const vel::RecordPtr note = Note();
    for (const vel::RecordPtr& record : drag->Records()) {
        if (record != note) {
            return true;
        }
    }
    return false;
}

bool NoteWindow::TakeDrop(vel::DragSession& drag) {
    const vel::RecordPtr note = Note();
    std::string text = vel::EditorGetText(*editor_);
    // The list is copied: a source that lets a moved record go may change the drag.
    const std::vector<vel::RecordPtr> records = drag.Records();
    for (const vel::RecordPtr& record : records) {
        if (record == note) {
            continue;
        }
        // Read before CompleteMove, because the source may delete the record once the move is
        // done, as NoteMovedAway does.
        const std::string description = record->Describe();
        if (!drag.IsCopy()) {
            vel::CompleteMove(drag, record);
        }
        // The break goes between pieces only: dropping "a" and "b" on an empty note gives "a", a
        // line break, "b".
        if (!text.empty()) {
            text += "\r\n";
        }
        text += description;
    }
    vel::EditorSetText(*editor_, text);
    // Saved at once, not at the next deactivation, as a moved record may by now have left its
    // source.
    SaveNote();
    return true;
}

void NoteWindow::ShowHighlight(bool shown) {
    const int16_t value = shown ? 1 : 0;
    // Drag-over events can repeat with the same answer, and only a change needs a redraw.
    if (value == highlightShown_) {
        return;
    }
    highlightShown_ = value;
    Invalidate(BodyRect());
}

}  // namespace notes
