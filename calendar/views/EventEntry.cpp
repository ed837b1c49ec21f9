/*
 * Shows one event as a line of a day cell and turns presses and keys on it into drags, edits and
 * deletions. Reload caches the date, start, length and sort key for the cell's date, and drawing
 * and editing work from these values. An edit runs from BeginEdit, which opens a field over the
 * text, to EditCommitted or EditCancelled; changes to an existing event go through the undo as
 * commands. A line that never got a text is discarded without one.
 */
#include "views/EventEntry.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <velcore/DateText.h>
#include <velcore/DragAndDrop.h>
#include <velcore/FrontEnd.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostEditField.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostUndo.h>
#include <velcore/HostView.h>
#include <velcore/RecordLinks.h>
#include <velcore/RectMath.h>
#include <velcore/Utf8.h>

#include "core/Alarms.h"
#include "core/DeleteEventCommand.h"
#include "core/EditTextCommand.h"
#include "core/Privacy.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "views/CalendarWindow.h"
#include "views/DayCell.h"
#include "views/ViewPictures.h"
#include "views/ViewText.h"

namespace cal {
namespace {

// Control and Alt combinations are kept out so that a keyboard command does not open an edit.
bool IsTypedCharacter(const vel::HostEvent& event) {
    return event.character >= 32 && event.character != 127 &&
           (event.modifiers & (vel::HostEvent::kControl | vel::HostEvent::kAlt)) == 0;
}

// A text of nothing but blanks is no text.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

EventEntry::EventEntry(vel::RecordPtr record, vel::TimeValue cellDate)
    : vel::HostListEntry(std::move(record)), cellDate_(vel::Midnight(cellDate)) {
    Reload();
}

// The cast holds only while the line's list is a DayCell. The result can be null, and callers test
// for that before they use the cell.
DayCell* EventEntry::Cell() const {
    return static_cast<DayCell*>(List());
}

void EventEntry::Reload() {
    const EventAccessor event(Record());
    const vel::TimeValue start = event.Start();
    // A repeating event is one record shown on many dates, so its date comes from the cell and
    // only the time of day from the record: a series begun on Monday at 9:00 has its line in
    // Thursday's cell start on Thursday at 9:00. Other events keep their own date.
    if (event.Kind() == kRepeatingEvent) {
        occurrenceDate_ = cellDate_;
        occurrenceStart_ = cellDate_ + vel::TimeOfDay(start);
    } else {
        occurrenceDate_ = vel::Midnight(start);
        occurrenceStart_ = start;
    }
    duration_ = event.Duration();
    showsTime_ = event.IsTimed();
    order_ = LineOrder::KeyOf(Record());
    // The key's text is copied into the line first and the key is then set to that copy, so the
    // order of these two steps matters.
    orderText_ = order_.text;
    order_.text = orderText_;
}

void EventEntry::Refresh() {
    // The cached values are renewed first, so that the base class's refresh finds the new ones.
    Reload();
    vel::HostListEntry::Refresh();
}

std::string EventEntry::Text(bool withEnd) const {
    const EventAccessor event(Record());
    std::string text;
    if (showsTime_) {
        const DayCell* cell = Cell();
        // An event without a length has no end to show.
        const bool showEnd = withEnd && cell != nullptr && cell->ShowsEndTimes() && duration_ != 0;
        text = vel::FormatTimeRange(showEnd, occurrenceStart_, occurrenceStart_ + duration_) + " ";
    }
    // A masked event hides its text but keeps the time in front of it.
    text += IsMasked(event) ? Privacy::PrivateText() : event.GetRecordText();
    // The limit covers the whole line, so the time counts towards it as well as the text.
    text.resize(vel::Utf8PrefixLength(text, kMaxShown));
    return text;
}

// True for a new event that has neither a text nor a time yet. Such a line can vanish without an
// undo step, because the user has entered nothing that could be lost.
bool EventEntry::IsFresh() const {
    const EventAccessor event(Record());
    return !event.HasField(vel::kTextTag) && !event.IsTimed();
}

void EventEntry::Draw(vel::HostPort& port, vel::Rect frame) {
    const DayCell* cell = Cell();
    if (cell == nullptr) {
        return;
    }
    const bool masked = IsMasked(EventAccessor(Record()));
    port.SetFont(cell->EntryFont());
    port.SetForeColour(cell->EntryStyle().text);
    port.SetBackColour(cell->EntryStyle().back);
    // The icons are drawn before the editing test, so they stay visible beside the open field.
    DrawIcons(port, frame, masked);
    if (IsEditing()) {
        return;  // the field shows the text
    }
    port.SetDimmed(masked);
    vel::Rect box = cell->TextBox(frame, frame.left + kIconColumn);
    box.top = int16_t(frame.top + 2);
    // What the event is matters more than when it ends: a line too short for both
    // drops the end time first.
    std::string text = Text(true);
    if (vel::TextWidth(port.Font(), text) > box.Width()) {
        text = Text(false);
    }
    port.DrawTextIn(box, ViewText::Elided(port.Font(), text, box.Width()));
    // Dimming must end here, or the selection frame and whatever is drawn next would be dimmed
    // too.
    port.SetDimmed(false);
    if (IsSelected()) {
        port.SetForeColour(vel::TheLook().selectionColour);
        port.FrameRect(vel::MakeRect(frame.left, frame.top + 1, frame.right, frame.bottom - 1));
    }
}

void EventEntry::DrawIcons(vel::HostPort& port, vel::Rect frame, bool masked) const {
    // The first picture of a mark, the second in a selected line, the third dimmed.
    const int variant = masked ? 2 : (IsSelected() ? 1 : 0);
    const vel::ResourceModule* module = Cell()->View().Module();
    auto draw = [&](uint16_t picture, int left) {
        const vel::Point size = vel::HostPort::PictureSize(module, picture);
        // Centres the picture in the line: a height of 10 in a line of 16 starts 3 below the top.
        const int top = frame.top + (frame.Height() - size.y) / 2;
        port.DrawPicture(module, picture, vel::Point{int16_t(left), int16_t(top)});
    };
    // The bell is asked about the start on this date, not the record's own, which differs for a
    // repeating event.
    if (Alarms::BellShows(Record(), occurrenceStart_)) {
        draw(uint16_t(kBellPicture + variant), frame.left + kBellLeft);
    }
    if (vel::GetRecordLink(*Record()).has_value()) {
        draw(uint16_t(kLinkPicture + variant), frame.left + kLinkLeft);
    }
}

int EventEntry::HitPart(vel::Point point) const {
    return point.x - Frame().left < kIconColumn ? 1 : 2;
}

bool EventEntry::Press(const vel::HostEvent& event) {
    DayCell* cell = Cell();
    if (cell == nullptr) {
        return false;
    }
    if (HitPart(event.where) == 1) {
        vel::TheUndo().Execute(vel::NewDragCommand(*cell, Record()));
        return true;
    }
    if (Privacy::RefuseIfMasked(Record())) {
        return true;
    }
    // A press during an edit is accepted without opening the field again, which would replace the
    // text typed so far.
    if (!IsEditing()) {
        BeginEdit(nullptr, event.where);
    }
    return true;
}

bool EventEntry::DoublePress(const vel::HostEvent& event) {
    DayCell* cell = Cell();
    if (cell == nullptr || HitPart(event.where) != 1) {
        return false;
    }
    if (CalendarWindow* window = cell->Window()) {
        // The occurrence's date goes along so that the editor opens on the date shown, not on the
        // first of a series.
        window->EditEvent(Record(), occurrenceDate_, event.where);
    }
    return true;
}

bool EventEntry::Key(const vel::HostEvent& event) {
    // This test comes before the others, so a masked event answers each key with a beep and cannot
    // be edited or deleted from the keyboard.
    if (IsMasked(EventAccessor(Record()))) {
        vel::TheFrontEnd().Beep();
        return true;
    }
    if (event.character == vel::HostEvent::kCharCommit) {
        EndEdit(true);
        return true;
    }
    if (event.IsEscape()) {
        EndEdit(false);
        return true;
    }
    // During an edit the Delete key falls through and false is returned, so it does not remove the
    // event.
    if (event.IsDeleteKey() && !IsEditing()) {
        Delete();
        return true;
    }
    if (!IsTypedCharacter(event) || IsEditing()) {
        return false;
    }
    BeginEdit(&event, std::nullopt);
    return true;
}

void EventEntry::SetSelected(bool selected) {
    // The comparison must come before the base class stores the new state; afterwards the two
    // would agree and the cell would not hear of the change.
    const bool changed = selected != IsSelected();
    vel::HostListEntry::SetSelected(selected);
    if (changed && Cell() != nullptr) {
        Cell()->LineSelectionChanged(*this, selected);
    }
}

void EventEntry::BeginEdit(const vel::HostEvent* key, std::optional<vel::Point> at) {
    DayCell* cell = Cell();
    if (cell == nullptr || Privacy::RefuseIfMasked(Record())) {
        return;
    }
    Reload();
    // EditCommitted compares the result with this text to tell whether anything changed.
    editedFrom_ = Text();
    const vel::Rect frame = Frame();
    const int left = frame.left + kEditLeft;
    const int width = std::max(frame.Width(), kMinEditWidth);
    vel::HostEditField& field =
        OpenEditField(vel::MakeRect(left, frame.top, left + width, frame.bottom), editedFrom_);
    field.SetFont(cell->EntryFont());
    field.SetColours(cell->EntryStyle().text, cell->EntryStyle().back);
    // A text longer than the field widens it, up to the window's edge, so that all
    // of it stays in view while it is typed.
    const int least = width;
    // In a narrow window the space left can be smaller than the least width; std::clamp needs its
    // lower bound not to exceed the upper one.
    const int most = std::max<int>(least, cell->View().ClientRect().right - left);
    const vel::HostFont font = cell->EntryFont();
    vel::HostEditField* editor = &field;
    // The callback runs after this method has returned, so it captures copies and the field's
    // pointer, not references to locals.
    field.onChange = [editor, left, least, most, font] {
        // With bounds of 100 and 300, a text 150 wide gets a field of 162.
        const int wanted = std::clamp(vel::TextWidth(font, editor->Text()) + 12, least, most);
        const vel::Rect frame = editor->Frame();
        if (frame.Width() != wanted) {
            editor->SetFrame(vel::MakeRect(left, frame.top, left + wanted, frame.bottom));
        }
    };
    // Called once by hand so that a long text already present gets its width before the first key.
    field.onChange();
    if (at.has_value()) {
        // The caret goes where the press was, between the characters it fell on.
        const int offset = at->x - (frame.left + kIconColumn);
        size_t caret = 0;
        // Goes forward one whole UTF-8 character at a time, skipping continuation bytes, so the
        // caret cannot land inside one. With characters 6 wide and an offset of 15, widths 6 and
        // 12 pass and 18 stops the loop, leaving the caret after the second. A press beyond the
        // text puts it at the end.
        while (caret < editedFrom_.size()) {
            size_t next = caret + 1;
            while (next < editedFrom_.size() && (uint8_t(editedFrom_[next]) & 0xC0) == 0x80) {
                ++next;
            }
            if (vel::TextWidth(cell->EntryFont(), editedFrom_.substr(0, next)) > offset) {
                break;
            }
            caret = next;
        }
        field.SetSelection(caret, caret);
    }
    // The key that began the edit is handed to the field, or the first character typed would be
    // lost.
    if (key != nullptr) {
        field.Key(*key);
    }
}

void EventEntry::EditCommitted(std::string_view text) {
    DayCell* cell = Cell();
    if (cell == nullptr) {
        return;
    }
    if (IsBlank(text)) {
        if (IsFresh()) {
            Discard();
        } else {
            Delete();
        }
        return;
    }
    // An unchanged text ends here, so that merely opening and closing the field leaves no undo
    // step.
    if (text == editedFrom_) {
        return;
    }
    // Read before the command runs, because the command gives the record its text and the line
    // would no longer count as fresh.
    const bool fresh = IsFresh();
    auto command = std::make_unique<EditTextCommand>(Record(), occurrenceDate_, std::string(text),
                                                     cell->ShowsEndTimes());
    // A line just typed takes its first text at once, with nothing to undo.
    command->SetUndoable(!fresh);
    vel::TheUndo().Execute(std::move(command));
}

void EventEntry::EditCancelled() {
    if (IsFresh()) {
        Discard();
        return;
    }
    vel::HostListEntry::EditCancelled();
}

void EventEntry::Delete() {
    if (IsFresh()) {
        Discard();
        return;
    }
    vel::TheUndo().Execute(std::make_unique<DeleteEventCommand>(Record(), occurrenceDate_));
}

void EventEntry::Discard() {
    // This copy keeps the record alive while the store and the cell let go of it.
    const vel::RecordPtr record = Record();
    if (record->Id() != 0 && record->Store() != nullptr) {
        record->Store()->DeleteRecord(*record);
    }
    if (DayCell* cell = Cell()) {
        // Removal comes last because the line may not outlive it, so no member may be used
        // afterwards.
        cell->Remove(*this);
    }
}

}  // namespace cal
