/*
 * Runs one open calendar: opens its store, chooses the windows to show, and keeps their layout in
 * file block 0. Open reads that block into header_ and goes on to RestoreWindows or
 * OpenInitialView, which work through the Show methods; these raise a matching window or have
 * MakeWindow build one. MakeWindow uses up the frames held in header_, and RememberWindow puts
 * current ones back for WriteHeader to store. Reload and Destroy walk the windows in stages,
 * finishing each stage before the next begins.
 */
#include "core/CalendarDocument.h"

#include <velcore/Clock.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostCursor.h>

#include "core/CalendarApp.h"
#include "core/CalendarExchange.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/Privacy.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"
#include "views/CalendarWindow.h"
#include "views/DayWindow.h"
#include "views/EventWindow.h"
#include "views/MiniMonthWindow.h"
#include "views/MonthWindow.h"
#include "views/WeekWindow.h"

namespace cal {
namespace {

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

bool IsOccurrence(vel::TimeValue t) {
    return t != 0 && t != vel::kNoLimit;
}

// The date and time at which a record is shown: a series at its next occurrence, or
// at its first when it has none to come; 0 when a series has none at all.
vel::TimeValue ShownStart(const vel::RecordPtr& record) {
    const EventAccessor event(record);
    if (event.Kind() != kRepeatingEvent) {
        return event.Start();
    }
    const RecurrenceIterator series(record);
    const vel::TimeValue next = series.NextAfter(vel::GetNowSeconds());
    if (IsOccurrence(next)) {
        return next;
    }
    // Nothing lies ahead, so the search starts again from time 0, which finds the first occurrence
    // of a series that has run out.
    const vel::TimeValue first = series.NextAfter(0);
    return IsOccurrence(first) ? first : 0;
}

}  // namespace

CalendarDocument::CalendarDocument(CalendarApp& app) : vel::HostDocument(app, 1) {}

CalendarApp& CalendarDocument::Calendar() const {
    return static_cast<CalendarApp&>(App());
}

// The cast relies on CreateStore, which makes a CalendarStore; a null store stays null, which
// Import and Export test for.
CalendarStore* CalendarDocument::Events() const {
    return static_cast<CalendarStore*>(Store());
}

void CalendarDocument::Synchronize() {
    CalendarExchange::Synchronize(*this);
}

void CalendarDocument::Import() {
    CalendarExchange::Import(*this);
}

void CalendarDocument::Export() {
    CalendarExchange::Export(*this);
}

void CalendarDocument::Destroy() {
    // An Event Window stores what it holds before its calendar goes.
    for (size_t i = 0; i < WindowCount(); ++i) {
        if (auto* window = dynamic_cast<EventWindow*>(WindowAt(i))) {
            window->Finish();
        }
    }
    // Flags left by windows closed earlier are wiped first, so that after the next loop just the
    // windows still present count as open.
    for (int index = 0; index < WindowStateBlock::kEntryCount; ++index) {
        header_.SetOpen(index, 0);
    }
    for (size_t i = 0; i < WindowCount(); ++i) {
        // Day windows share one entry, so with several open the last one visited leaves its frame
        // and date there.
        RememberWindow(*WindowAt(i), 1);
    }
    vel::HostDocument::Destroy();
}

int16_t CalendarDocument::Open(const std::string& path) {
    return OpenStoreAndShow(path, [this] {
        std::string stored;
        if (const int16_t status = Store()->ReadFileBlock(0, stored); status != 0) {
            return status;
        }
        CalendarApp& app = Calendar();
        if (stored.empty() || app.pendingView != 0) {
            // Even with a view pending the stored block is loaded, because MakeWindow takes frames
            // from it. With pendingView 2001 and a layout that had the month open, the week window
            // alone opens, at its remembered frame.
            if (app.pendingView != 0 && !stored.empty() &&
                uint8_t(stored[0]) == WindowStateBlock::kMarker) {
                header_.CopyFrom(stored);
            }
            OpenInitialView();
            return int16_t(0);
        }
        // The cast matters where char is signed: a byte of 0x80 or above would otherwise compare
        // as negative. A block that lacks the marker or that CopyFrom rejects counts as no layout,
        // and since pendingView is 0 here, the month opens.
        if (uint8_t(stored[0]) != WindowStateBlock::kMarker || !header_.CopyFrom(stored)) {
            OpenInitialView();
            return int16_t(0);
        }
        RestoreWindows();
        return int16_t(0);
    });
}

int16_t CalendarDocument::Reload() {
    // Every window must agree to end its edit before the store is touched. One refusal abandons
    // the reload with 0, the same result as when there is nothing to read again.
    for (size_t i = 0; i < WindowCount(); ++i) {
        if (!WindowAt(i)->EndEdit()) {
            return 0;
        }
    }
    vel::HostDatabaseFile* store = Store();
    if (store == nullptr || !store->StoreIsModified()) {
        return 0;
    }
    const int16_t status = store->BeginUpdate(0);
    if (status != 0) {
        return status;
    }
    // All windows let go of their records before the store is read again, so that none goes on
    // showing the earlier state.
    ForEachWindow([](CalendarWindow& window) { window.DropRecords(); });
    // The windows show what there is even when the store could not be read again.
    const int16_t reread = store->Reestablish();
    ForEachWindow([](CalendarWindow& window) { window.RebuildBody(); });
    ForEachWindow([](CalendarWindow& window) { window.Relayout(); });
    // The update is ended even after a failed reread, to match BeginUpdate; if both fail, the
    // reread's error is the one returned.
    const int16_t ended = store->EndUpdate();
    return reread != 0 ? reread : ended;
}

template <typename Step>
void CalendarDocument::ForEachWindow(Step step) {
    for (size_t i = 0; i < WindowCount(); ++i) {
        if (auto* window = dynamic_cast<CalendarWindow*>(WindowAt(i))) {
            step(*window);
        }
    }
}

// Returns 1 once the record is shown, and 0 when it is not found, is a series without occurrences,
// is refused, or an error occurs; the error is reported here and not passed on.
int16_t CalendarDocument::ShowRecord(vel::HostDatabaseFile& store, vel::RecordId id, int16_t mode) {
    int16_t shown = 0;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        const vel::RecordPtr record = store.FindRecordById(id);
        if (!record) {
            return;
        }
        const vel::TimeValue start = ShownStart(record);
        // A start of 0 means "no occurrence" just for a series; other kinds with that start are
        // still shown.
        if (start == 0 && record->Data().Kind() == kRepeatingEvent) {
            return;
        }
        // Mode 1 (the notifier's edit request) edits the event, except a banner, which
        // is selected in the day window of its date like every record of mode 0.
        if (mode == 1 && record->Data().Kind() != kBannerEvent) {
            shown = ShowEvent(record, start, nullptr) != nullptr ? 1 : 0;
            return;
        }
        CalendarWindow* window = ShowDay(vel::Midnight(start), nullptr);
        if (window == nullptr) {
            return;
        }
        window->SelectRecord(id);
        shown = 1;
    });
    if (failed) {
        vel::ReportError();
        return 0;
    }
    return shown;
}

// The stored open flags choose the windows, and each opens on today. The month comes last because
// it is also the fallback when none of the others was flagged or could be made.
void CalendarDocument::RestoreWindows() {
    const vel::TimeValue today = Today();
    bool opened = false;
    auto wasOpen = [this](uint16_t windowId) {
        return header_.GetEntry(WindowStateBlock::EntryIndex(windowId)).open != 0;
    };
    if (wasOpen(kWeekWindow)) {
        opened = ShowWeek(today) != nullptr || opened;
    }
    if (wasOpen(kDayWindow)) {
        // The call stands to the left of the || so that an earlier success cannot short-circuit it
        // and leave this window unopened.
        opened = ShowDay(today, nullptr) != nullptr || opened;
    }
    if (wasOpen(kMiniMonthWindow)) {
        opened = ShowMiniMonth() != nullptr || opened;
    }
    if (wasOpen(kMonthWindow) || !opened) {
        ShowMonth(today);
    }
}

void CalendarDocument::OpenInitialView() {
    CalendarApp& app = Calendar();
    switch (app.pendingView) {
        case kWeekWindow:
            ShowWeek(vel::GetNowSeconds());
            break;
        case kDayWindow:
            ShowDay(Today(), nullptr);
            break;
        case kMiniMonthWindow:
            ShowMiniMonth();
            break;
        default:
            ShowMonth(0);
            break;
    }
    // The request is used up here; left set, it would override the stored layout of the next
    // calendar opened.
    app.pendingView = 0;
}

std::unique_ptr<vel::HostDatabaseFile> CalendarDocument::CreateStore(const std::string& path) {
    return std::make_unique<CalendarStore>(path);
}

void CalendarDocument::WriteHeader() {
    if (Store() == nullptr) {
        return;
    }
    // Open recognises a layout by this marker in the first byte, so it is set before the bytes are
    // taken.
    header_.SetMarker();
    const int16_t status = Store()->WriteFileBlock(0, header_.Bytes());
    if (status != 0) {
        vel::RaiseError(status, App().Instance(), Path());
    }
}

void CalendarDocument::RememberWindow(vel::HostView& view, int16_t openFlag) {
    const int index = WindowStateBlock::EntryIndex(view.WindowId());
    // A window without an entry has a negative index and is not remembered; the test must come
    // before the cast and SetEntry.
    if (index < 0) {
        return;
    }
    auto& window = static_cast<CalendarWindow&>(view);
    WindowStateBlock::Entry entry;
    entry.windowId = view.WindowId();
    entry.frame = view.GetWindowFrame();
    entry.date = window.Date();
    // Day and week windows on today reopen on whatever today is then.
    if ((entry.windowId == kDayWindow || entry.windowId == kWeekWindow) && entry.date == Today()) {
        entry.date = 0;
    }
    entry.open = openFlag;
    header_.SetEntry(index, entry);
}

CalendarWindow* CalendarDocument::ShowMonth(vel::TimeValue date) {
    if (CalendarWindow* window = FindWindow(kMonthWindow)) {
        if (date != 0 && date != window->Date()) {
            window->SetDate(date);
        }
        window->BringToFront();
        return window;
    }
    return MakeWindow(kMonthWindow, date != 0 ? date : Today(), nullptr);
}

// An open week window is moved to the new date, whereas ShowDay makes a further window for a date
// not yet open.
CalendarWindow* CalendarDocument::ShowWeek(vel::TimeValue date) {
    if (CalendarWindow* window = FindWindow(kWeekWindow)) {
        window->SetDate(date);
        window->BringToFront();
        return window;
    }
    return MakeWindow(kWeekWindow, date, nullptr);
}

CalendarWindow* CalendarDocument::ShowDay(vel::TimeValue date, const vel::Point* position) {
    // Day windows are matched by exact date, so the time is cut off first: 09:00 and 14:30 on one
    // day must find the same window. When that window is open already, position is ignored.
    date = vel::Midnight(date);
    if (CalendarWindow* window = FindWindow(kDayWindow, date)) {
        window->BringToFront();
        return window;
    }
    if (position == nullptr) {
        return MakeWindow(kDayWindow, date, nullptr);
    }
    // The vertical coordinate comes first: a point with x 40 and y 60 gives {60, 40, -1, -1},
    // where -1 leaves the size to the template.
    const vel::Rect at{position->y, position->x, -1, -1};
    return MakeWindow(kDayWindow, date, &at);
}

CalendarWindow* CalendarDocument::ShowMiniMonth() {
    if (CalendarWindow* window = FindWindow(kMiniMonthWindow)) {
        window->BringToFront();
        return window;
    }
    return MakeWindow(kMiniMonthWindow, Today(), nullptr);
}

EventWindow* CalendarDocument::ShowEvent(const vel::RecordPtr& event, vel::TimeValue date,
                                         const vel::Point* position) {
    if (event) {
        // The refusal comes before the search, so a masked event is not raised even if its window
        // is still open.
        if (event->Data().Kind() == kBannerEvent || Privacy::RefuseIfMasked(event)) {
            return nullptr;
        }
        if (EventWindow* window = FindEventWindow(event->Id())) {
            window->BringToFront();
            return window;
        }
    }
    const vel::Rect at =
        position != nullptr ? vel::Rect{position->y, position->x, -1, -1} : vel::Rect{};
    return static_cast<EventWindow*>(
        MakeWindow(kEventWindow, date, position != nullptr ? &at : nullptr, event));
}

EventWindow* CalendarDocument::FindEventWindow(vel::RecordId id) const {
    // Id 0 matches nothing, so an event with that id gets a new window and never raises one
    // belonging to another event.
    if (id == 0) {
        return nullptr;
    }
    for (size_t i = 0; i < WindowCount(); ++i) {
        auto* window = dynamic_cast<EventWindow*>(WindowAt(i));
        if (window != nullptr && window->Event()->Id() == id) {
            return window;
        }
    }
    return nullptr;
}

CalendarWindow* CalendarDocument::FindWindow(uint16_t windowId, vel::TimeValue date) const {
    for (size_t i = 0; i < WindowCount(); ++i) {
        auto* window = static_cast<CalendarWindow*>(WindowAt(i));
        if (window->WindowId() != windowId) {
            continue;
        }
        if (windowId == kDayWindow && window->Date() != date) {
            continue;
        }
        return window;
    }
    return nullptr;
}

std::unique_ptr<CalendarWindow> CalendarDocument::NewWindow(uint16_t windowId, vel::Rect savedFrame,
                                                            vel::TimeValue date,
                                                            const vel::RecordPtr& event) {
    switch (windowId) {
        case kMonthWindow:
            return std::make_unique<MonthWindow>(*this, savedFrame, date);
        case kWeekWindow:
            return std::make_unique<WeekWindow>(*this, savedFrame, date);
        case kDayWindow:
            return std::make_unique<DayWindow>(*this, savedFrame, date);
        case kEventWindow:
            return std::make_unique<EventWindow>(*this, savedFrame, event, date);
        case kMiniMonthWindow:
            return std::make_unique<MiniMonthWindow>(*this, savedFrame, date);
        default:
            // No other template is a window of its own.
            return std::make_unique<CalendarWindow>(*this, windowId, savedFrame, date);
    }
}

CalendarWindow* CalendarDocument::MakeWindow(uint16_t windowId, vel::TimeValue date,
                                             const vel::Rect* frame, const vel::RecordPtr& event) {
    vel::BusyCursor busy;
    CalendarWindow* made = nullptr;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        const int index = WindowStateBlock::EntryIndex(windowId);
        vel::Rect savedFrame;
        // An explicit frame wins over the remembered one; with neither, the default rectangle is
        // passed on.
        if (frame != nullptr) {
            savedFrame = *frame;
        } else if (index >= 0) {
            savedFrame = header_.GetEntry(index).frame;
        }
        std::unique_ptr<CalendarWindow> window = NewWindow(windowId, savedFrame, date, event);
        // Later windows of this kind open at the template's frame.
        if (index >= 0) {
            // When two day windows are opened in turn, the first takes the remembered frame and
            // the second no longer finds it, so it does not cover the first exactly.
            header_.SetFrame(index, vel::Rect{});
        }
        made = static_cast<CalendarWindow*>(&AddWindow(std::move(window)));
        made->Show();
    });
    if (failed) {
        vel::ReportError();
        return nullptr;
    }
    return made;
}

}  // namespace cal
