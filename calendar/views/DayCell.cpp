/*
 * Lists the events of one date as sorted lines and turns typing, presses, drops and pastes into
 * changes of the document's records. Accepts decides whether a record belongs to the date. Under a
 * line limit the records are split between the list and unshown_, and Balance moves them across so
 * that the earliest are shown, except where a selected or edited line holds its place. Drops and
 * pastes make or move records first, commit them, and then ask ShowLine for a line to select. The
 * window is told of selections and drop feedback, and is asked first about keys that move through
 * the dates.
 */
#include "views/DayCell.h"

#include <algorithm>
#include <utility>

#include <velcore/ByteOrder.h>
#include <velcore/DateText.h>
#include <velcore/DragAndDrop.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostApp.h>
#include <velcore/HostClipboard.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostUndo.h>
#include <velcore/RectMath.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarStore.h"
#include "core/CommandSupport.h"
#include "core/CutEventCommand.h"
#include "core/DeleteEventCommand.h"
#include "core/LineOrder.h"
#include "core/Privacy.h"
#include "core/SeriesEdits.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"
#include "views/BannerEntry.h"
#include "views/CalendarWindow.h"
#include "views/EventEntry.h"
#include "views/ViewText.h"

namespace cal {
namespace {

// The text of a dropped item that becomes an event, in characters.
constexpr size_t kDroppedChars = 40;

// A range test, so it holds only while the event kinds are numbered in a row with no other kind
// among them.
bool IsEventKind(int16_t kind) {
    return kind >= kOneTimeEvent && kind <= kRepeatingEvent;
}

// The key a line keeps of its record; read afresh for a line of another class.
LineOrder::Key OrderKeyOf(const vel::HostListEntry& line) {
    if (const auto* event = dynamic_cast<const EventEntry*>(&line)) {
        return event->OrderKey();
    }
    if (const auto* banner = dynamic_cast<const BannerEntry*>(&line)) {
        return banner->OrderKey();
    }
    return LineOrder::KeyOf(line.Record());
}

vel::TimeValue DurationOf(const vel::RecordData& data) {
    const std::string* field = data.Find(kDurationTag);
    // A duration that is missing or not exactly four bytes long counts as 0, so such a banner ends
    // where it starts.
    if (field == nullptr || field->size() != 4) {
        return 0;
    }
    return vel::LoadLE32(reinterpret_cast<const uint8_t*>(field->data()));
}

}  // namespace

DayCell::DayCell(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
                 vel::TimeValue date, bool listsBanners, bool scrolls, bool mayShowEndTimes)
    : vel::HostListBox(view, frame, scrolls),
      document_(document),
      date_(vel::Midnight(date)),
      listsBanners_(listsBanners),
      mayShowEndTimes_(mayShowEndTimes),
      box_(frame) {
    SetFonts(vel::TheLook().entryFont, vel::TheLook().entryStyle);
}

DayCell::~DayCell() = default;

CalendarWindow* DayCell::Window() const {
    // Null when the cell stands in a view that is not a CalendarWindow, which is why the callers
    // test the result.
    return dynamic_cast<CalendarWindow*>(&View());
}

bool DayCell::ShowsEndTimes() const {
    return mayShowEndTimes_ && document_.Calendar().ShowEndTime() != 0;
}

void DayCell::SetFonts(const vel::HostFont& entryFont, const vel::HostLook::Style& entryStyle) {
    entryFont_ = entryFont;
    entryStyle_ = entryStyle;
    bannerFont_ = listsBanners_ ? entryFont.WithStyle(vel::HostFont::kItalic) : entryFont;
    // The row height follows the entry font, so a font 12 high gives rows of 15. RowsThatFit,
    // MoreMark and the ruled lines all count in this height.
    SetRowHeight(int16_t(vel::FontHeight(entryFont_) + 3));
    Invalidate();
}

void DayCell::SetCaption(vel::Rect caption) {
    caption_ = caption;
    Invalidate();
}

void DayCell::SetBackground(Background background) {
    background_ = background;
    Invalidate();
}

vel::Rect DayCell::TextBox(vel::Rect lineFrame, int textLeft) const {
    // The day number lies behind the lines: a line's text may run over it.
    return vel::MakeRect(textLeft, lineFrame.top, lineFrame.right, lineFrame.bottom);
}

// ---- Filling ----

bool DayCell::AddEventsOfKind(int16_t kind, vel::TimeValue from, vel::TimeValue to) {
    // False means either that the query could not be made or that it brought nothing new. Holds
    // also looks among the unshown records, because AddLine may put a record there at once.
    CalendarStore* store = document_.Events();
    if (store == nullptr) {
        return false;
    }
    vel::RecordList found;
    if (store->QueryShowing(kind, from, to, found) != 0) {
        return false;
    }
    bool added = false;
    for (const vel::RecordPtr& record : found) {
        if (Accepts(*record) && !Holds(*record)) {
            AddLine(record);
            added = true;
        }
    }
    return added;
}

void DayCell::AddRecords(const vel::RecordList& records) {
    // Nothing is checked here: the caller must pass records that belong to the date and have no
    // line yet.
    for (const vel::RecordPtr& record : records) {
        InsertSorted(CreateLine(record));
    }
}

void DayCell::OfferRecords(const vel::RecordList& records) {
    for (const vel::RecordPtr& record : records) {
        if (Accepts(*record) && FindRecord(*record) == nullptr) {
            InsertSorted(CreateLine(record));
        }
    }
}

void DayCell::Fill(const std::vector<Occurrence>& lines) {
    Clear();
    unshown_.clear();
    // The lines arrive in their order; the list's own sort leaves them so.
    BeginFill();
    auto listed = [&](const Occurrence& line) {
        return listsBanners_ || line.event->Data().Kind() != kBannerEvent;
    };
    // The count uses the same test as the loop below, so banners this cell does not list take no
    // share of the limit.
    const size_t limit = LinesFor(size_t(std::count_if(lines.begin(), lines.end(), listed)));
    for (const Occurrence& line : lines) {
        if (!listed(line)) {
            continue;
        }
        if (limit != 0 && Count() >= limit) {
            unshown_.push_back(line.event);
            continue;
        }
        Append(CreateLine(line.event));
    }
    EndFill();
}

void DayCell::SetLineLimit(size_t limit) {
    if (limit == lineLimit_) {
        return;
    }
    lineLimit_ = limit;
    Balance();
}

size_t DayCell::RowsThatFit() const {
    // A cut row would show half an event; the mark says what is left out instead.
    const int height = std::max(LinesArea().Height(), 0);
    // An area 50 high with rows of 15 gives 3. The result is at least 1, since a line limit of 0
    // stands for no limit.
    return std::max<size_t>(size_t(height / RowHeight()), 1);
}

size_t DayCell::LinesFor(size_t total) const {
    if (lineLimit_ == 0 || total <= lineLimit_) {
        return lineLimit_;
    }
    // One row is given up for the mark. With a limit of 5, five records take five lines, but seven
    // take four and the mark counts the other three.
    return lineLimit_ - 1;
}

vel::Rect DayCell::MoreMark() const {
    if (unshown_.empty() || lineLimit_ == 0) {
        return vel::Rect{};
    }
    const vel::Rect lines = LinesArea();
    // The mark takes the row after the last line and scrolls with the lines: four rows of 15,
    // unscrolled, put it 60 below the top of the lines area.
    const int top = lines.top + int(Count()) * RowHeight() - ScrollOffset();
    return vel::MakeRect(lines.left, top, lines.right, std::min<int>(top + RowHeight(), lines.bottom));
}

std::string DayCell::MoreText() const {
    std::string text = CalendarString(kStringMore);
    // Only the first %d is replaced; a string without one is shown as it is.
    const size_t at = text.find("%d");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(unshown_.size()));
    }
    return text;
}

// Restores the split between lines and unshown_ in three steps: surplus lines go out, free rows
// are filled, and then lines in the wrong half are swapped. It relies on unshown_ being sorted, so
// that its front is the next record to show. A line passed as keep does not give way.
void DayCell::Balance(const vel::HostListEntry* keep) {
    if (lineLimit_ == 0) {
        // Every kept record takes its line.
        for (const vel::RecordPtr& record : std::exchange(unshown_, {})) {
            InsertSorted(CreateLine(record));
        }
        return;
    }
    // The last line that may give way: neither kept, nor selected, nor being edited.
    auto yielding = [&]() -> int {
        for (size_t index = Count(); index-- > 0;) {
            const vel::HostListEntry* line = At(index);
            if (line != keep && !line->IsSelected() && !line->IsEditing()) {
                return int(index);
            }
        }
        return -1;
    };
    auto demote = [&](int index) {
        // The record is copied out before Remove takes away the line that refers to it. Going in
        // at the upper bound keeps unshown_ sorted, with equal keys in order of arrival.
        const vel::RecordPtr record = At(size_t(index))->Record();
        const LineOrder::Key key = LineOrder::KeyOf(record);
        const auto place =
            std::upper_bound(unshown_.begin(), unshown_.end(), key,
                             [](const LineOrder::Key& k, const vel::RecordPtr& kept) {
                                 return LineOrder::Before(k, LineOrder::KeyOf(kept));
                             });
        unshown_.insert(place, record);
        Remove(*At(size_t(index)));
    };
    // Moving records across leaves their total the same, so the limit is worked out once. If a
    // sixth line joins five under a limit of 5, the limit becomes 4 and two lines go out, which
    // leaves room for the mark.
    const size_t limit = LinesFor(Count() + unshown_.size());
    auto promote = [&] {
        const vel::RecordPtr record = unshown_.front();
        unshown_.erase(unshown_.begin());
        InsertSorted(CreateLine(record));
    };
    while (Count() > limit) {
        const int index = yielding();
        // Every line left is kept, selected or being edited: the list stays too long rather than
        // lose one of them.
        if (index < 0) {
            break;
        }
        demote(index);
    }
    while (Count() < limit && !unshown_.empty()) {
        promote();
    }
    // A line shown that now sorts after a record kept unshown trades places with it.
    while (!unshown_.empty()) {
        // With lines ranked 1, 2 and 5 and records 3 and 4 unshown, 5 gives way to 3; then 4 does
        // not sort before 3 and the loop ends. The test is strict, so equal keys do not trade
        // places back and forth.
        const int index = yielding();
        if (index < 0 || !LineOrder::Before(LineOrder::KeyOf(unshown_.front()),
                                            OrderKeyOf(*At(size_t(index))))) {
            break;
        }
        demote(index);
        promote();
    }
}

void DayCell::UnshownChanged(const vel::HostRecord& record, vel::RecordChange change) {
    const auto found =
        std::find_if(unshown_.begin(), unshown_.end(),
                     [&](const vel::RecordPtr& kept) { return kept.get() == &record; });
    if (found == unshown_.end()) {
        return;
    }
    // The copy holds the record while its entry is erased, which also ends the use of found.
    const vel::RecordPtr kept = *found;
    unshown_.erase(found);
    if (change != vel::RecordChange::kDeleted && Accepts(record)) {
        // Its place may have changed: it goes in among the lines and the order decides.
        InsertSorted(CreateLine(kept));
    }
    // Runs for a deleted record too. With a limit of 5, four lines and two unshown records, losing
    // one leaves five in all, so the other takes the row the mark had.
    Balance();
}

void DayCell::RecordChanged(vel::HostRecord& record, vel::RecordChange change) {
    vel::HostListBox::RecordChanged(record, change);
    // The change may have moved or removed a line, so the split is made right after the list has
    // dealt with it.
    Balance();
}

bool DayCell::Holds(const vel::HostRecord& record) const {
    return FindRecord(record) != nullptr ||
           std::any_of(unshown_.begin(), unshown_.end(),
                       [&](const vel::RecordPtr& kept) { return kept.get() == &record; });
}

vel::HostListEntry* DayCell::AddLine(const vel::RecordPtr& record) {
    if (vel::HostListEntry* line = FindRecord(*record)) {
        return line;
    }
    // Taken out of unshown_ first, so that the record is never both a line and unshown.
    std::erase(unshown_, record);
    InsertSorted(CreateLine(record));
    Balance();
    // Looked up again because Balance may have sent the new line out at once; the result is then
    // null.
    return FindRecord(*record);
}

vel::HostListEntry& DayCell::ShowLine(const vel::RecordPtr& record) {
    vel::HostListEntry* line = FindRecord(*record);
    if (line == nullptr) {
        std::erase(unshown_, record);
        line = &InsertSorted(CreateLine(record));
    }
    // Naming the line as the one to keep makes another give way, so the reference returned stays
    // good even when this event sorts last.
    Balance(line);
    return *line;
}

std::unique_ptr<vel::HostListEntry> DayCell::CreateLine(vel::RecordPtr record) const {
    if (record->Data().Kind() == kBannerEvent) {
        return std::make_unique<BannerEntry>(std::move(record));
    }
    return std::make_unique<EventEntry>(std::move(record), date_);
}

bool DayCell::Accepts(const vel::HostRecord& record) const {
    if (!IsOwnEvent(record)) {
        return false;
    }
    const vel::TimeValue start = ReadStart(record.Data());
    const vel::TimeValue last = date_ + vel::kSecondsPerDay - 1;
    switch (record.Data().Kind()) {
        case kOneTimeEvent:
            return start >= date_ && start <= last;
        case kBannerEvent: {
            if (!listsBanners_) {
                return false;
            }
            // The sum is made in 64 bits so that a late start and a long duration cannot wrap
            // round to an early end. Both ends count: a banner that starts at midnight on the 10th
            // and lasts 172800 seconds is accepted on the 10th, 11th and 12th.
            const uint64_t end = uint64_t(start) + DurationOf(record.Data());
            return start <= last && end >= date_;
        }
        case kRepeatingEvent:
            // The search starts one second before midnight so that an occurrence on this very date
            // counts as the next one.
            return ConstRecurrenceIterator(ConstEventAccessor(&record)).NextAfter(date_ - 1) ==
                   date_;
        default:
            return false;
    }
}

int DayCell::Compare(const vel::HostListEntry& a, const vel::HostListEntry& b) const {
    // The same order as in Balance, which is why the lines that give way are taken from the end of
    // the list.
    return LineOrder::Compare(OrderKeyOf(a), OrderKeyOf(b));
}

bool DayCell::IsOwnEvent(const vel::HostRecord& record) const {
    // A record without a store is refused, as is one from another calendar; drops and copies
    // depend on this to tell their own events from foreign ones.
    return record.Store() != nullptr && record.Store() == document_.Store() &&
           IsEventKind(record.Data().Kind());
}

// ---- Gestures ----

void DayCell::OpenDayView(vel::Point at) const {
    if (CalendarWindow* window = Window()) {
        window->OpenDayView(date_, at);
    }
}

bool DayCell::Press(const vel::HostEvent& event) {
    // Noted before the press is handled, since CreationLine uses the point for the next event made
    // here.
    lastPress_ = event.where;
    pressed_ = true;
    // The caption opens the day where no line lies over it.
    const bool onCaption =
        !caption_.IsEmpty() && caption_.Contains(event.where) && LineAt(event.where) < 0;
    if (onCaption || MoreMark().Contains(event.where)) {
        OpenDayView(event.where);
        return true;
    }
    return vel::HostListBox::Press(event);
}

bool DayCell::PressOutside(const vel::HostEvent& event) {
    if (!caption_.IsEmpty() && caption_.Contains(event.where)) {
        OpenDayView(event.where);
        return true;
    }
    // Off the lines: the cell is chosen with no line, so that typing makes one.
    Select(nullptr);
    return true;
}

bool DayCell::ListKey(const vel::HostEvent& event) {
    // The window goes first; the list gets a key such as an arrow only when the window does not
    // use it to change the date.
    if (CalendarWindow* window = Window(); window != nullptr && window->DateKey(event)) {
        return true;
    }
    return vel::HostListBox::ListKey(event);
}

bool DayCell::Key(const vel::HostEvent& event) {
    if (vel::HostListBox::Key(event)) {
        return true;
    }
    // With a line selected, a key the list leaves alone must not start another event.
    if (Selected() != nullptr) {
        return false;
    }
    return TypeNewEvent(event);
}

uint32_t DayCell::CreationLine() const {
    // The row under the last press or drop; before there has been one, the row after the last
    // line, so 3 in a cell of three lines.
    return pressed_ ? uint32_t(LinePositionOf(lastPress_)) : uint32_t(Count());
}

bool DayCell::TypeNewEvent(const vel::HostEvent& key) {
    // Control characters, delete (127) and combinations with Control or Alt do not start an event.
    const bool typed = key.character >= 32 && key.character != 127 &&
                       (key.modifiers & (vel::HostEvent::kControl | vel::HostEvent::kAlt)) == 0;
    CalendarStore* store = document_.Events();
    if (!typed || store == nullptr) {
        return false;
    }
    EventEntry* line = nullptr;
    const bool failed = vel::Guarded(document_.App().Instance(), [&] {
        const vel::RecordPtr record = store->NewRecord();
        const CalendarApp& app = document_.Calendar();
        // The fields are set before the line is made, because CreateLine picks the line's class by
        // the record's kind. The cast below needs a kind other than banner.
        EventAccessor(record).InitNewEvent(date_, CreationLine(), app.AlarmedEvents() != 0,
                                           app.AlarmTimeBefore());
        line = static_cast<EventEntry*>(&InsertSorted(CreateLine(record)));
    });
    // The key counts as handled after a failure too, and line must not be used then.
    if (failed) {
        vel::ReportError();
        return true;
    }
    Select(line);
    line->BeginEdit(&key, std::nullopt);
    return true;
}

void DayCell::LineSelectionChanged(vel::HostListEntry& /*line*/, bool selected) {
    CalendarWindow* window = Window();
    if (window == nullptr) {
        return;
    }
    // The cell is made the chosen one first, so that the menu items are set for the new selection
    // and not for the cell before it.
    if (selected) {
        window->CellChosen(*this);
    }
    window->SelectionChanged();
}

// ---- Drag and drop ----

bool DayCell::DragOver(const vel::HostEvent& /*event*/) {
    if (CalendarWindow* window = Window()) {
        window->ShowDropFeedback(box_);
    }
    return true;
}

void DayCell::DragLeave() {
    if (CalendarWindow* window = Window()) {
        window->HideDropFeedback();
    }
}

bool DayCell::Drop(const vel::HostEvent& event) {
    // The feedback goes away first, so it is gone even when the drop is refused.
    DragLeave();
    vel::DragSession* drag = event.drag;
    if (drag == nullptr) {
        return false;
    }
    lastPress_ = event.where;
    pressed_ = true;
    const auto* source = dynamic_cast<const DayCell*>(drag->Source());
    vel::RecordPtr last;
    const bool failed = vel::Guarded(document_.App().Instance(), [&] {
        for (const vel::RecordPtr& item : drag->Records()) {
            if (!drag->IsCopy() && IsOwnEvent(*item)) {
                // The source cell tells which occurrence was dragged; the start of a repeating
                // event cannot. Without a source cell the event's own start date has to serve.
                const vel::TimeValue from =
                    source != nullptr ? source->Date() : vel::Midnight(ReadStart(item->Data()));
                MoveHere(item, from);
                last = item;
                continue;
            }
            if (vel::RecordPtr made = MakeEventFrom(item, CreationLine())) {
                last = made;
            }
        }
    });
    if (failed) {
        vel::ReportError();
    }
    // After a failure, last still holds the latest item that went through. An event that does not
    // belong in this cell is left unselected.
    if (last && Accepts(*last)) {
        Select(&ShowLine(last));
    }
    return true;
}

void DayCell::MoveHere(const vel::RecordPtr& event, vel::TimeValue fromDate) {
    // The line comes back in its place for the changed record.
    if (vel::HostListEntry* line = FindRecord(*event)) {
        Remove(*line);
    }
    const SeriesResult moved = SeriesEdits::MoveOccurrence(event, fromDate, date_);
    EventAccessor fields(event);
    if (fields.Alarm() != 0) {
        const bool repeating = fields.Kind() == kRepeatingEvent;
        // For a repeating event only the time of day is taken from the start: 9:00 gives date_
        // plus 32400 seconds. Other events already have their full new start.
        Alarms::ScheduleAlarm(
            event, repeating ? date_ + vel::TimeOfDay(fields.Start()) : fields.Start(), false);
    }
    SeriesEdits::Commit(moved);
    // An unchanged record is committed all the same, so that its lines hear of it.
    if (moved.changed.empty() && event->Store() != nullptr) {
        event->Store()->CommitRecord(*event);
    }
}

vel::RecordPtr DayCell::MakeEventFrom(const vel::RecordPtr& item, uint32_t creationLine) {
    // Own events are copied, foreign events are cloned into this store, and anything else becomes
    // a one-time event made from its text. The result is already committed, so the callers only
    // have to show it.
    CalendarStore* store = document_.Events();
    if (store == nullptr) {
        return nullptr;
    }
    const int16_t kind = item->Data().Kind();
    vel::RecordPtr made;
    if (IsOwnEvent(*item)) {
        made = SeriesEdits::DropCopy(item, date_);
    } else if (IsEventKind(kind)) {
        // An event of another calendar keeps its fields and its time of day.
        made = store->NewRecord(vel::HostDatabaseFile::CloneRecordData(*item));
        EventAccessor fields(made);
        // 14:30 on the old date becomes date_ plus 52200 seconds. A foreign repeating event
        // arrives as a single event, without its series.
        const vel::TimeValue start = date_ + vel::TimeOfDay(fields.Start());
        if (kind == kRepeatingEvent) {
            fields.RemoveRecurrence();
            fields.SetFieldShort(vel::kKindTag, kOneTimeEvent);
        }
        fields.SetStart(start);
    } else {
        std::string text = vel::RecordAccessor(item).GetRecordText();
        if (text.empty()) {
            text = item->Describe();
        }
        text = ViewText::FirstCharacters(text, kDroppedChars);
        // A time read at the front of the text sets the start and is cut from the text: 9:30 gives
        // 34200 seconds past midnight. The timed flag is set only when a time was found.
        const vel::LeadingTime time = vel::ParseLeadingTime(text, kDroppedChars);
        made = store->NewRecord();
        EventAccessor fields(made);
        fields.InitEvent(kOneTimeEvent, date_ + time.secondsOfDay, creationLine, 0,
                         time.found ? EventAccessor::kTimedFlag : 0);
        fields.SetFieldText(vel::kTextTag, text.substr(time.length));
    }
    // A copy never keeps an alarm that the notifier holds for the original.
    if (EventAccessor(made).Alarm() != 0) {
        Alarms::ScheduleAlarm(made, 0, false);
    }
    store->CommitRecord(*made);
    return made;
}

// ---- Edit menu ----

vel::HostListEntry* DayCell::EditableSelection() const {
    vel::HostListEntry* line = Selected();
    // Banners, lines being edited and masked events are all left out. DoEdit relies on the class
    // test here for its cast to EventEntry.
    if (line == nullptr || dynamic_cast<EventEntry*>(line) == nullptr || line->IsEditing()) {
        return nullptr;
    }
    return IsMasked(EventAccessor(line->Record())) ? nullptr : line;
}

bool DayCell::CanEdit(EditCommand command) const {
    switch (command) {
        case EditCommand::kCut:
        case EditCommand::kCopy:
        case EditCommand::kClear:
            return EditableSelection() != nullptr;
        case EditCommand::kPaste:
            return vel::TheClipboard().HasRecords() && document_.Events() != nullptr;
        default:
            return false;
    }
}

void DayCell::DoEdit(EditCommand command) {
    if (command == EditCommand::kPaste) {
        Paste();
        return;
    }
    auto* line = static_cast<EventEntry*>(EditableSelection());
    if (line == nullptr) {
        return;
    }
    // Held by its own pointer, because cutting or clearing may take away the line it came from.
    const vel::RecordPtr event = line->Record();
    switch (command) {
        case EditCommand::kCut:
            vel::TheUndo().Execute(std::make_unique<CutEventCommand>(event, date_));
            break;
        case EditCommand::kCopy: {
            const vel::RecordPtr copy = SeriesEdits::DetachedCopy(event, date_);
            // The alarm is cleared on the copy alone, before it reaches the clipboard; the event
            // in the calendar keeps its own.
            EventAccessor(copy).SetAlarm(0);
            vel::TheClipboard().SetRecord(copy);
            break;
        }
        case EditCommand::kClear:
            line->Delete();
            break;
        default:
            break;
    }
    View().UpdateEditMenu();
}

void DayCell::Paste() {
    vel::RecordPtr last;
    const bool failed = vel::Guarded(document_.App().Instance(), [&] {
        for (const vel::RecordPtr& item : vel::TheClipboard().Records()) {
            if (vel::RecordPtr made = MakeEventFrom(item, CreationLine())) {
                last = made;
            }
        }
    });
    if (failed) {
        vel::ReportError();
    }
    if (last && Accepts(*last)) {
        // ShowLine comes first because, under a line limit, the pasted event may be among the
        // unshown records and have no line to select.
        Select(&ShowLine(last));
    }
}

// ---- Drawing ----

void DayCell::Draw(vel::HostPort& port, vel::Rect area) {
    // The lines are drawn first and the mark after them, so that the list's background does not
    // cover it.
    vel::HostListBox::Draw(port, area);
    const vel::Rect mark = MoreMark();
    if (IsEmptyArea(mark)) {
        return;
    }
    port.SetFont(entryFont_);
    port.SetForeColour(vel::TheLook().dimmedColour);
    vel::Rect box = TextBox(mark, mark.left + EventEntry::kIconColumn);
    box.top = int16_t(mark.top + 2);
    port.DrawTextIn(box, ViewText::Elided(entryFont_, MoreText(), box.Width()));
}

void DayCell::DrawBackground(vel::HostPort& port, vel::Rect area) {
    if (background_ == Background::kNone) {
        return;
    }
    vel::HostListBox::DrawBackground(port, area);
    if (background_ != Background::kRuled) {
        return;
    }
    const vel::Rect lines = LinesArea();
    port.SetForeColour(vel::TheLook().gridLineColour);
    // The first rule is the bottom pixel row of the topmost row in view. With the area at 100,
    // rows of 15 and a scroll of 20, it falls at 100 - 5 + 15 - 1 = 109, and the rules move with
    // the lines.
    const int first = lines.top - ScrollOffset() % RowHeight() + RowHeight() - 1;
    for (int y = first; y < lines.bottom; y += RowHeight()) {
        port.DrawLine(vel::Point{lines.left, int16_t(y)},
                      vel::Point{int16_t(lines.right - 1), int16_t(y)});
    }
}

}  // namespace cal
