/*
 * Ties a calendar window's menus, keys and drop feedback to the body that holds its day cells. The
 * body owns the selection: Selected reads it afresh each time, and the commands and menu items go
 * by that result. Until SetParts has supplied a body, most operations do nothing. Ways out of a
 * date or into the event editor go through EndEdit first, so that typed text is kept before cells
 * are replaced or another window opens. Menu commands are bound on activation and unbound on
 * deactivation, so they act on the active window.
 */
#include "printing/PrintCalendarDialog.h"
#include "views/CalendarWindow.h"

#include <cstdint>

#include <velcore/Clock.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/FrontEnd.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostLook.h>
#include <velcore/HostMenus.h>
#include <velcore/HostPort.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/RectMath.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/Privacy.h"
#include "rules/DateRules.h"
#include "rules/EventAccessor.h"
#include "views/CalendarBody.h"
#include "views/DayCell.h"
#include "views/EventEntry.h"
#include "views/ViewHeader.h"
#include "views/ViewText.h"

namespace cal {
namespace {

// The drop feedback's corner strokes.
constexpr int kCornerStroke = 4;

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

// Gives 0 for a window kind without a word of its own; the constructor then titles the window by
// the file name alone.
int KindWord(uint16_t windowId) {
    switch (windowId) {
        case kMonthWindow:
            return kStringMonthWord;
        case kWeekWindow:
            return kStringWeekWord;
        case kDayWindow:
            return kStringDayWord;
        case kEventWindow:
            return kStringEventWord;
        case kMiniMonthWindow:
            return kStringMiniMonthWord;
        default:
            return 0;
    }
}

}  // namespace

// A document without a path gets no title here. The heading and body are not known yet; they come
// with SetParts.
CalendarWindow::CalendarWindow(CalendarDocument& document, uint16_t windowId, vel::Rect savedFrame,
                               vel::TimeValue date)
    : vel::HostView(document, document.App().Module(), windowId, savedFrame), date_(date) {
    // Calendar windows are titled by their calendar and what they show, so that the
    // windows of two calendars, and two windows of one, are told apart.
    if (!document.Path().empty()) {
        const std::string file = vel::FileNameOfPath(document.Path());
        const int word = KindWord(windowId);
        SetTitle(word == 0 ? file
                           : ViewText::Fill(vel::LoadResString(Module(), kStringWindowTitle), file,
                                            vel::LoadResString(Module(), word)));
    }
}

// The menus hold bindings to this object, so they must be dropped before it goes, whether or not
// Deactivated has already done so.
CalendarWindow::~CalendarWindow() {
    vel::TheMenus().UnbindReceiver(this);
}

// The cast holds because the constructor accepts only a CalendarDocument.
CalendarDocument& CalendarWindow::Calendar() const {
    return static_cast<CalendarDocument&>(Document());
}

// Only the addresses of the heading and body are kept, so both must live for as long as the window
// uses them. A document with no store is not watched.
void CalendarWindow::SetParts(ViewHeader& heading, CalendarBody& days,
                              vel::HostViewPane& daysPane) {
    heading_ = &heading;
    days_ = &days;
    SetHeader(&heading);
    SetBody(&daysPane);
    if (vel::HostDatabaseFile* store = Calendar().Store()) {
        WatchStore(*store);
    }
}

// ---- The selection ----

CalendarWindow::Selection CalendarWindow::Selected() const {
    // The result is filled in steps, and callers rely on how far it got: without a body it is
    // empty, with a cell but no selected line it has only the cell, and otherwise it has the line,
    // its record and its dates.
    Selection selection;
    if (days_ == nullptr) {
        return selection;
    }
    selection.cell = days_->SelectedCell();
    if (selection.cell == nullptr || selection.cell->Selected() == nullptr) {
        return selection;
    }
    selection.line = selection.cell->Selected();
    selection.event = selection.line->Record();
    if (const auto* line = dynamic_cast<const EventEntry*>(selection.line)) {
        selection.occurrenceDate = line->OccurrenceDate();
        selection.occurrenceStart = line->OccurrenceStart();
        return selection;
    }
    // A line that is not an EventEntry counts as a banner. Its date comes from the record's own
    // start: a start at 15:30 gives midnight of that same day.
    selection.banner = true;
    selection.occurrenceStart = EventAccessor(selection.event).Start();
    selection.occurrenceDate = vel::Midnight(selection.occurrenceStart);
    return selection;
}

void CalendarWindow::CellChosen(DayCell& cell) {
    if (days_ != nullptr) {
        days_->CellChosen(cell);
    }
}

// An inactive window must not touch the menus, which serve the active one. It catches up when
// Activated calls BindMenus.
void CalendarWindow::SelectionChanged() {
    if (IsActive()) {
        BindSelectionItems();
    }
}

// ---- Menus ----

void CalendarWindow::BindMenus() {
    BindCommand(vel::HostMenus::kFileMenu, vel::hostres::kSaveItem, &CalendarWindow::SaveDocument);
    BindCommand(vel::HostMenus::kFileMenu, vel::hostres::kPrintItem, &CalendarWindow::PrintCalendar);
    BindCommand(vel::HostMenus::kFileMenu, vel::hostres::kSynchronizeItem,
                &CalendarWindow::SynchronizeDocument);
    BindCommand(vel::HostMenus::kFileMenu, vel::hostres::kImportItem,
                &CalendarWindow::ImportIntoDocument);
    BindCommand(vel::HostMenus::kFileMenu, vel::hostres::kExportItem,
                &CalendarWindow::ExportDocument);
    BindCommand(kCalendarMenu, kNewEventItem, &CalendarWindow::NewEvent);
    BindCommand(kCalendarMenu, kShowAllItem, &CalendarWindow::ToggleShowAllPrivate);
    BindSelectionItems();
}

void CalendarWindow::BindSelectionItems() {
    // Both items are unbound first, so that nothing stays bound for a selection that has gone. A
    // banner gets the privacy item but not the edit item, in line with EditSelected, which turns
    // banners away.
    vel::HostMenus& menus = vel::TheMenus();
    if (days_ == nullptr || menus.FindMenu(kCalendarMenu) == nullptr) {
        return;
    }
    const Selection selection = Selected();
    menus.UnbindMenuItem(kCalendarMenu, kEditEventItem);
    menus.UnbindMenuItem(kCalendarMenu, kPrivacyFlagItem);
    if (!selection.event) {
        return;
    }
    if (!selection.banner) {
        BindCommand(kCalendarMenu, kEditEventItem, &CalendarWindow::EditSelected);
    }
    BindCommand(kCalendarMenu, kPrivacyFlagItem, &CalendarWindow::TogglePrivacyFlag);
    menus.SetMenuItemCaption(kCalendarMenu, kPrivacyFlagItem,
                             Privacy::PrivacyFlagCaption(selection.event));
}

void CalendarWindow::SaveDocument() {
    Calendar().Save();
}

void CalendarWindow::PrintCalendar() {
    PrintCalendarDialog::Run(Calendar(), this);
}

void CalendarWindow::SynchronizeDocument() {
    Calendar().Synchronize();
}

void CalendarWindow::ImportIntoDocument() {
    Calendar().Import();
}

void CalendarWindow::ExportDocument() {
    Calendar().Export();
}

void CalendarWindow::ToggleShowAllPrivate() {
    Privacy::ToggleShowAllPrivate();
}

// ---- Commands ----

void CalendarWindow::NewEvent() {
    // A selected cell is enough to give the date; it needs no selected line. While the band has
    // the selection, the cell is not used.
    const Selection selection = Selected();
    const bool onCell = selection.cell != nullptr && days_ != nullptr && !days_->BandSelected();
    // Without a date to go by, the new event starts now rather than at midnight.
    RunEditor(nullptr, onCell ? selection.cell->Date() : vel::GetNowSeconds(), nullptr);
}

void CalendarWindow::EditSelected() {
    const Selection selection = Selected();
    if (selection.line == nullptr || selection.banner) {
        return;
    }
    // From here on only the record, dates and cell already held in selection are used, not the
    // line, which has just lost its selection.
    selection.cell->Select(nullptr);
    vel::HostDatabaseFile* store = Calendar().Store();
    // A record with id 0 counts as present without a lookup. Any other must still be found in the
    // store; if it is not, or there is no store, the editor opens without a record on the cell's
    // date.
    const bool stillThere = store != nullptr && (selection.event->Id() == 0 ||
                                                 store->FindRecordById(selection.event->Id()));
    if (!stillThere) {
        RunEditor(nullptr, selection.cell->Date(), nullptr);
        return;
    }
    RunEditor(selection.event, selection.occurrenceDate, nullptr);
}

void CalendarWindow::EditEvent(const vel::RecordPtr& event, vel::TimeValue occurrenceDate,
                               vel::Point at) {
    // The Event Window opens 5 pixels left of and above the press, on the screen.
    const vel::Rect frame = GetWindowFrame();
    // The press is relative to the window: with the window's left edge at 100 and a press at x 40,
    // the new window's left is 135.
    const vel::Point place{int16_t(frame.left + at.x - 5), int16_t(frame.top + at.y - 5)};
    RunEditor(event, occurrenceDate, &place);
}

// NewEvent, EditSelected and EditEvent all come through here, so text being typed is committed
// before the event window opens. A null position means that no place is asked for.
void CalendarWindow::RunEditor(const vel::RecordPtr& event, vel::TimeValue date,
                               const vel::Point* position) {
    EndEdit();
    Calendar().ShowEvent(event, date, position);
}

void CalendarWindow::TogglePrivacyFlag() {
    const Selection selection = Selected();
    if (!selection.event) {
        return;
    }
    Privacy::TogglePrivacyFlag(selection.event);
    // The privacy item's caption depends on the record's flag, so it is set again after the
    // change.
    SelectionChanged();
    Invalidate();
}

void CalendarWindow::ToggleAlarm() {
    const Selection selection = Selected();
    Alarms::ToggleAlarm(selection.event, selection.occurrenceStart);
}

void CalendarWindow::OpenDayView(vel::TimeValue date, vel::Point at) {
    const vel::Rect frame = GetWindowFrame();
    const vel::Point place{int16_t(frame.left + at.x - 5), int16_t(frame.top + at.y - 5)};
    Calendar().ShowDay(date, &place);
}

// ---- Keys through the dates ----

bool CalendarWindow::DateKey(const vel::HostEvent& event) {
    // Returning false leaves the key unused. Keys that carry a character or come with Control or
    // Alt are turned down, so that typing and shortcuts do not move the date.
    if (event.kind != vel::HostEvent::Kind::kKey || event.character != 0 ||
        (event.modifiers & (vel::HostEvent::kControl | vel::HostEvent::kAlt)) != 0 ||
        days_ == nullptr) {
        return false;
    }
    switch (event.keyCode) {
        case vel::HostEvent::kKeyPageUp:
        case vel::HostEvent::kKeyPageDown: {
            const DayCell* cell = days_->SelectedCell();
            vel::TimeValue to = 0;
            // The page is counted from the selected cell, or from the window's date when no cell
            // is selected. When PageFrom finds no date the window beeps, but the key still counts
            // as used.
            if (PageFrom(cell != nullptr ? cell->Date() : Date(),
                         event.keyCode == vel::HostEvent::kKeyPageUp ? -1 : 1, to)) {
                GoToDate(to);
            } else {
                vel::TheFrontEnd().Beep();
            }
            return true;
        }
        case vel::HostEvent::kKeyHome:
            GoToDate(Today());
            return true;
        default:
            break;
    }
    const int days = DayStep(event.keyCode);
    if (days == 0) {
        return false;
    }
    const DayCell* cell = days_->SelectedCell();
    const vel::TimeValue from = cell != nullptr ? cell->Date() : Date();
    // The sum is made in 64 bits because a step can leave the range of a TimeValue: seven days
    // back from 86400 gives -518400, which is caught below instead of wrapping round to a far
    // future date. The range tests come first, so the casts see only values that fit.
    const int64_t to = int64_t(from) + int64_t(days) * vel::kSecondsPerDay;
    if (to <= 0 || to > int64_t(UINT32_MAX) || IsTooEarly(vel::TimeValue(to)) ||
        IsTooLate(vel::TimeValue(to))) {
        vel::TheFrontEnd().Beep();
        return true;
    }
    GoToDate(vel::TimeValue(to));
    return true;
}

// The edit ends first, since showing another span may replace the cell being typed in. The date is
// cut to midnight for the lookup, and a date already on view moves only the selection, without a
// change of span.
void CalendarWindow::GoToDate(vel::TimeValue date) {
    EndEdit();
    date = vel::Midnight(date);
    if (days_ == nullptr) {
        return;
    }
    if (days_->CellOfDate(date) == nullptr) {
        ShowSpanOf(date);
    }
    SelectShown(date);
}

// The cell is looked up again here because ShowSpanOf may have made new ones. Its line is
// deselected before the body moves its selection there, and the menus follow last, when the new
// selection stands. A date that is still not shown changes nothing.
void CalendarWindow::SelectShown(vel::TimeValue date) {
    DayCell* cell = days_->CellOfDate(date);
    if (cell == nullptr) {
        return;
    }
    cell->Select(nullptr);
    days_->CellChosen(*cell);
    cell->TakeFocus();
    SelectionChanged();
}

// ---- Drop feedback ----

void CalendarWindow::ShowDropFeedback(vel::Rect box) {
    // Repeated calls with the same box, as while the pointer moves within one cell, cause no
    // redrawing. For a new box the old one is invalidated first, or its frame would stay on the
    // screen.
    if (draggingOver_ && box == dropBox_) {
        return;
    }
    HideDropFeedback();
    dropBox_ = box;
    draggingOver_ = true;
    Invalidate(vel::InsetRect(box, -2, -2));
}

void CalendarWindow::HideDropFeedback() {
    if (!draggingOver_) {
        return;
    }
    draggingOver_ = false;
    Invalidate(vel::InsetRect(dropBox_, -2, -2));
}

// The order of drawing is the order of layers: the host's own, then the body's selection frame,
// then the drop frame on top.
void CalendarWindow::DrawOver(vel::HostPort& port, vel::Rect area) {
    vel::HostView::DrawOver(port, area);
    if (days_ != nullptr) {
        days_->DrawOver(port);
    }
    if (!draggingOver_) {
        return;
    }
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(vel::TheLook().headerStyle.text);
    // The frame is drawn twice, the second time one pixel right and down. For a box from 0,0 to
    // 100,50 the frames run from 1,1 to 99,49 and from 2,2 to 100,50; the top corner strokes then
    // lie at y 3, from x 3 to 7 and from x 92 to 96.
    const vel::Rect inner = vel::InsetRect(dropBox_, 1, 1);
    port.FrameRect(inner);
    port.FrameRect(vel::OffsetRect(inner, 1, 1));
    const int l = inner.left, t = inner.top, r = inner.right - 1, b = inner.bottom - 1;
    auto stroke = [&](int x1, int y1, int x2, int y2) {
        port.DrawLine(vel::Point{int16_t(x1), int16_t(y1)}, vel::Point{int16_t(x2), int16_t(y2)});
    };
    stroke(l + 2, t + 2, l + 2 + kCornerStroke, t + 2);
    stroke(r - 2 - kCornerStroke, t + 2, r - 2, t + 2);
    stroke(l + 2, b - 2, l + 2 + kCornerStroke, b - 2);
    stroke(r - 2 - kCornerStroke, b - 2, r - 2, b - 2);
}

// ---- Dates ----

void CalendarWindow::MarkForRebuild() {
    // A hidden window only keeps the mark, and Activated does the work later, so hidden windows
    // cost nothing when several changes follow each other.
    needsRebuild_ = true;
    if (IsVisible()) {
        Rebuild();
    }
}

void CalendarWindow::Rebuild() {
    needsRebuild_ = false;
    // A line being typed keeps its text before its cell goes.
    EndEdit();
    RefreshTitle();
    if (days_ != nullptr) {
        days_->Build();
    }
    // The menu items were bound for the selection before the build, so they are bound again once
    // the new cells stand.
    SelectionChanged();
    Invalidate();
}

// ---- Host notices ----

void CalendarWindow::Activated() {
    // The rebuild comes before BindMenus, so that the menu items are bound for the cells that will
    // be on view.
    if (needsRebuild_) {
        Rebuild();
    }
    vel::HostView::Activated();
    BindMenus();
    NoteCurrentDocument();
}

void CalendarWindow::NoteCurrentDocument() {
    // While the application goes, its last windows still come to the front.
    if (CalendarApp* app = CalendarApp::Loaded()) {
        app->currentDocument = &Calendar();
    }
}

void CalendarWindow::Deactivated() {
    vel::TheMenus().UnbindReceiver(this);
    vel::HostView::Deactivated();
}

void CalendarWindow::CameToFront(FrontNotice notice) {
    vel::HostView::CameToFront(notice);
    NoteCurrentDocument();
}

// Commits the text of the selected line if it is being edited; a line that is not selected is not
// looked at. The result is true even when there was nothing to end.
bool CalendarWindow::EndEdit() {
    const Selection selection = Selected();
    if (selection.line != nullptr && selection.line->IsEditing()) {
        selection.line->EndEdit(true);
    }
    return true;
}

void CalendarWindow::Refresh() {
    vel::HostView::Refresh();
    const CalendarApp* app = CalendarApp::Loaded();
    if (app != nullptr && app->DisplayChanged() != 0) {
        Invalidate();
    }
}

// The body gets a shared pointer made from the reference, so the record must already be owned by
// one.
void CalendarWindow::RecordChanged(vel::HostRecord& record, vel::RecordChange change) {
    if (days_ != nullptr) {
        days_->RecordChanged(record.shared_from_this(), change);
    }
}

std::string CalendarWindow::NameDate() const {
    return ViewText::DateTitle(date_, 2);
}

// A format of 0 leaves the naming to the host. The file form of a document that has no path yet
// falls back on the date, as in the ordinary form.
std::string CalendarWindow::WindowName(bool fileForm) const {
    const int format = NameFormat();
    if (format == 0) {
        return vel::HostView::WindowName(fileForm);
    }
    const std::string value = fileForm && !Document().Path().empty()
                                  ? vel::FileNameOfPath(Document().Path())
                                  : NameDate();
    return ViewText::Fill(vel::LoadResString(Module(), format), value);
}

// ---- Reload ----

void CalendarWindow::DropRecords() {
    if (days_ != nullptr) {
        days_->DropRecords();
    }
}

// Unlike MarkForRebuild, this does not wait for the window to be visible. It fills the cells again
// after DropRecords has emptied them.
void CalendarWindow::RebuildBody() {
    if (days_ != nullptr) {
        Rebuild();
    }
}

// The id is kept as well as passed on, so that SelectedRecord can give it back while there is no
// body. Once there is one, the body's real selection counts, and the kept id is no longer read.
void CalendarWindow::SelectRecord(vel::RecordId id) {
    selected_ = id;
    if (days_ != nullptr) {
        days_->SelectRecord(id);
    }
}

vel::RecordId CalendarWindow::SelectedRecord() const {
    if (days_ == nullptr) {
        return selected_;
    }
    const Selection selection = Selected();
    // An id of 0 stands for no selection here, but a selected record whose own id is 0 gives the
    // same result.
    return selection.event ? selection.event->Id() : 0;
}

}  // namespace cal
