/*
 * Checks how a calendar document keeps its events and windows from one opening to the next, and
 * what it does when another program changes its file. Window state lives in settings block 0 of
 * the file as a WindowStateBlock: opening reads it to choose windows and frames, and closing
 * writes it. FileWithHeader puts such a block in place before the application opens the file, and
 * StoredHeader reads it after the close, so each direction can be tested alone. Further tests ask
 * the document for windows by date or by record, and log the calls that a reload makes.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <utility>

#include <velcore/ErrorCodes.h>
#include <velcore/HostDialogs.h>

#include "CalendarFixture.h"
#include "core/CalendarIds.h"
#include "core/EventKey.h"
#include "core/SpanKey.h"
#include "core/WindowStateBlock.h"
#include "rules/EventFields.h"
#include "views/CalendarWindow.h"
#include "views/EventWindow.h"

namespace cal::test {
namespace {

using Snapshot = std::vector<std::pair<vel::RecordId, vel::RecordData>>;

// Takes ids and data in the order QueryAll gives them, so comparing two snapshots checks the order
// as well as the contents.
Snapshot Contents(CalendarStore& store) {
    vel::RecordList records;
    EXPECT_EQ(store.QueryAll(records), 0);
    Snapshot snapshot;
    for (const vel::RecordPtr& record : records) {
        snapshot.push_back({record->Id(), record->Data()});
    }
    return snapshot;
}

// The bytes of a header with these entries; the others as a new document has them.
std::string Header(std::initializer_list<WindowStateBlock::Entry> entries) {
    WindowStateBlock block;
    for (const WindowStateBlock::Entry& entry : entries) {
        // The slot follows from the window id, so the entries can be listed in any order.
        block.SetEntry(WindowStateBlock::EntryIndex(entry.windowId), entry);
    }
    return std::string(block.Bytes());
}

class CalendarDocumentTest : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        // Without the holiday file a new calendar holds only what the test adds, which the exact
        // list of ids in the first test relies on.
        App().SetUseHolidayFile(0);
    }

    // A calendar file holding only settings block 0 with these bytes ("" for none).
    std::string FileWithHeader(const std::string& bytes) {
        const std::string path = DataPath("Header.CL");
        CalendarStore store(path);
        EXPECT_EQ(store.StoreCreate(), 0);
        EXPECT_EQ(store.OpenDatabaseFile(), 0);
        // An empty string leaves the block unwritten, which is not the same as writing a block
        // without bytes.
        if (!bytes.empty()) {
            EXPECT_EQ(store.WriteFileBlock(0, bytes), 0);
        }
        // Closed here because the application opens the same path next with a store of its own.
        store.CloseDatabaseFile();
        return path;
    }

    // Reads the block through a separate store, so the result is what the file holds and not what
    // a document has in memory. It is of use only after the calendar has been closed, since that
    // is when the state is written.
    static WindowStateBlock StoredHeader(const std::string& path) {
        CalendarStore store(path);
        EXPECT_EQ(store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly), 0);
        std::string bytes;
        EXPECT_EQ(store.ReadFileBlock(0, bytes), 0);
        WindowStateBlock block;
        EXPECT_TRUE(block.CopyFrom(bytes));
        return block;
    }
};

TEST_F(CalendarDocumentTest, EventsOfEveryKindSurviveClosingAndReopeningInKeyOrder) {
    const std::string path = DataPath("Round.CL");
    ASSERT_EQ(App().NewDocument(path, 0), 0);
    CalendarStore& store = *Document(path)->Events();
    const vel::TimeValue noon = kToday + 12 * 3600;
    // Same kind and start: the first 8 text bytes decide, then the id, so the later
    // "Apple pie a..." follows the earlier "Apple pie z..." although it reads first.
    const vel::RecordPtr zebra = AddOneTime(store, noon, "Zebra crossing", 1);
    const vel::RecordPtr pieZ = AddOneTime(store, noon, "Apple pie zz", 1);
    const vel::RecordPtr pieA = AddOneTime(store, noon, "Apple pie aa", 3);
    const vel::RecordPtr early = AddOneTime(store, kToday, "");
    // The banner starts three days before the one-time events and still sorts after them, because
    // the kind comes before the start in the key. Its 5 days are 17 to 21 December, so it covers
    // today as well.
    const vel::RecordPtr banner = AddEvent(store, [&](const vel::RecordPtr& record) {
        EventAccessor event(record);
        event.MakeBanner(kToday - 3 * kDay, 5 * kDay, BannerPlacement{7, 40});
        event.SetBannerColour(Colour{100, 200, 300});
        event.SetFieldText(vel::kTextTag, "Trip");
    });
    const vel::RecordPtr series = AddEvent(store, [&](const vel::RecordPtr& record) {
        EventAccessor event(record);
        event.InitEvent(kOneTimeEvent, kToday + 8 * 3600, 0, 0, 1);
        event.SetDuration(1800);
        event.SetAlarmLead(600);
        event.SetFieldText(vel::kTextTag, "Stand-up");
        RecurrenceIterator rule(record);
        // Every weekday from today, a Sunday, for 60 days. The exclusion takes out Monday the
        // 21st, and the inclusion adds Saturday the 26th, which the rule itself would skip.
        rule.SetRule(kRepeatWeekdays, kToday, kToday + 60 * kDay, 0, 0);
        rule.ExcludeDate(kToday + kDay);
        rule.IncludeDate(kToday + 6 * kDay);
        store.CommitRecord(*record);
    });
    // Taken while the document is open, so the comparison after reopening does not touch the
    // closed store.
    const Snapshot before = Contents(store);
    const std::vector<vel::RecordId> keyOrder = {early->Id(), pieZ->Id(),   pieA->Id(),
                                                 zebra->Id(), banner->Id(), series->Id()};
    std::vector<vel::RecordId> ids;
    for (const auto& [id, data] : before) {
        ids.push_back(id);
    }
    EXPECT_EQ(ids, keyOrder);
    Close(path);

    ASSERT_EQ(App().OpenDocument(path), 0);
    CalendarStore& reopened = *Document(path)->Events();
    EXPECT_EQ(Contents(reopened), before);
    vel::RecordList day;
    // Any time within the day will do, here five seconds past midnight. The four results are the
    // one-time events in key order; the banner covers this day too but is not among them.
    ASSERT_EQ(reopened.QueryDay(kToday + 5, day), 0);
    ASSERT_EQ(day.size(), 4u);
    EXPECT_EQ(day[1]->Id(), pieZ->Id());
    EXPECT_EQ(day[2]->Id(), pieA->Id());
    const vel::RecordPtr again = reopened.FindRecordById(series->Id());
    const RecurrenceIterator rule(again);
    EXPECT_EQ(rule.Type(), kRepeatWeekdays);
    // Each exception is a pair of an excluded and an included date, with 0 in the half that is not
    // used.
    EXPECT_EQ(rule.Exceptions(), (ExceptionList{{kToday + kDay, 0}, {0, kToday + 6 * kDay}}));
    const EventAccessor bar(reopened.FindRecordById(banner->Id()));
    EXPECT_EQ(bar.BannerColour(), (Colour{100, 200, 300}));
    EXPECT_EQ(bar.Placement(), (BannerPlacement{7, 40}));
}

TEST_F(CalendarDocumentTest, TheStoreDeclaresItsKindIndexesAndBackup) {
    CalendarStore store(DataPath("Kind.CL"));
    // The kind tells a calendar from other record files: a file of kind VNAM is refused in the
    // last test.
    EXPECT_EQ(store.Kind(), vel::MakeKindCode("VCAL"));
    EXPECT_EQ(store.BackupExtension(), ".dbk");
    ASSERT_EQ(store.StoreCreate(), 0);
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    // Indexes are numbered from 1. Keys of the first have the length of an EventKey, those of the
    // second the length of a SpanKey.
    EXPECT_EQ(store.IndexCount(), 2);
    EXPECT_EQ(store.KeyLength(1), EventKey::kLength);
    EXPECT_EQ(store.KeyLength(2), SpanKey::kLength);
}

// What a calendar opens, from the header it finds and the window a command left pending.
struct OpeningCase {
    const char* name;
    std::string header;
    // The id of the window a command is waiting for, or 0 when none is.
    uint16_t pending;
    std::vector<uint16_t> windows;
};

// Test listings show the case's name rather than its bytes.
void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.name;
}

class CalendarOpeningTest : public CalendarDocumentTest,
                            public ::testing::WithParamInterface<OpeningCase> {};

// Differs from the frame a day window gets from its template, so finding it on a window shows that
// it came from the header.
const vel::Rect kDayFrame{40, 60, 300, 400};

std::vector<OpeningCase> OpeningCases() {
    using Entry = WindowStateBlock::Entry;
    const Entry weekOpen{kWeekWindow, vel::Rect{}, 0, 1};
    const Entry miniOpen{kMiniMonthWindow, vel::Rect{}, 0, 1};
    const Entry monthOpen{kMonthWindow, vel::Rect{}, 0, 1};
    // Marked as closed but given a frame: the frame is used all the same when a day window opens.
    const Entry dayClosed{kDayWindow, kDayFrame, 0, 0};
    std::string notOurs = Header({weekOpen});
    // Only the first byte changes. The entry for an open week stays intact, so the month opening
    // instead shows that entries are ignored without the marker.
    notOurs[0] = 'x';
    // Where Today is pending, the header has week and month open, yet only the day window is
    // expected: a pending window replaces the remembered ones. The short header is built with its
    // length of 3, since without it the string would end at the first zero byte and hold one
    // character.
    return {
        {"EmptyHeaderOpensTheMonth", "", 0, {kMonthWindow}},
        {"EmptyHeaderOpensThePendingWindow", "", kWeekWindow, {kWeekWindow}},
        {"PendingTodayOpensOnlyTheDayWindow",
         Header({weekOpen, monthOpen, dayClosed}),
         kDayWindow,
         {kDayWindow}},
        {"WeekAndMiniMonthReopenAlone",
         Header({weekOpen, miniOpen}),
         0,
         {kWeekWindow, kMiniMonthWindow}},
        {"NoRememberedWindowOpensTheMonth", Header({}), 0, {kMonthWindow}},
        {"AHeaderWithoutItsMarkerIsIgnored", notOurs, 0, {kMonthWindow}},
        {"AShortHeaderIsIgnored", std::string("w\0\0", 3), 0, {kMonthWindow}},
    };
}

TEST_P(CalendarOpeningTest, OpensTheWindowsOfItsHeader) {
    const OpeningCase& c = GetParam();
    const std::string path = FileWithHeader(c.header);
    // Set before the open, which has to use it up. Were it not 0 afterwards, the next calendar
    // opened would get the same window again.
    App().pendingView = c.pending;
    ASSERT_EQ(App().OpenDocument(path), 0);
    EXPECT_EQ(WindowIds(path), c.windows);
    EXPECT_EQ(App().pendingView, 0);
    // A day window takes its frame from the header, pending or not.
    if (c.windows == std::vector<uint16_t>{kDayWindow}) {
        EXPECT_EQ(Document(path)->WindowAt(0)->GetWindowFrame(), kDayFrame);
    }
}

// These become parts of the test names, so the case names must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Headers, CalendarOpeningTest, ::testing::ValuesIn(OpeningCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarDocumentTest, ClosingRemembersOpenWindowsWithTheirDatesAndFrames) {
    const std::string path = DataPath("Remember.CL");
    ASSERT_EQ(App().NewDocument(path, 0), 0);
    CalendarDocument& doc = *Document(path);
    const vel::TimeValue later = kToday + 10 * kDay;
    doc.ShowDay(kToday, nullptr);
    doc.ShowDay(later, nullptr);
    doc.ShowMiniMonth()->SetWindowFrame(vel::Rect{10, 20, 110, 220});
    // Closed by itself before the calendar, so its entry has to say closed, while the windows
    // still open at Close are stored as open.
    doc.FindWindow(kMonthWindow)->Close();
    Close(path);

    const WindowStateBlock header = StoredHeader(path);
    EXPECT_TRUE(header.HasMarker());
    // Entry 0 belongs to the month window, 2 to the day window and 3 to the mini-month.
    const WindowStateBlock::Entry month = header.GetEntry(0);
    EXPECT_EQ(month.open, 0) << "closed by the user before the calendar";
    const WindowStateBlock::Entry day = header.GetEntry(2);
    EXPECT_EQ(day.open, 1);
    // Both day windows were open; the entry keeps the last one remembered.
    EXPECT_EQ(day.date, later);
    const WindowStateBlock::Entry mini = header.GetEntry(3);
    EXPECT_EQ(mini.open, 1);
    EXPECT_EQ(mini.frame, (vel::Rect{10, 20, 110, 220}));
}

TEST_F(CalendarDocumentTest, ADayWindowOnTodayIsRememberedWithoutItsDate) {
    const std::string path = DataPath("Today.CL");
    ASSERT_EQ(App().NewDocument(path, 0), 0);
    CalendarDocument& doc = *Document(path);
    // A window on today, the 20th, is stored with the date 0, and one on the 23rd with its own
    // date. TimeValue(0) instead of a plain 0 gives both pairs the same type, which the braced
    // list of the loop needs.
    for (const auto& [date, stored] :
         {std::pair{kToday, vel::TimeValue(0)}, std::pair{kToday + 3 * kDay, kToday + 3 * kDay}}) {
        SCOPED_TRACE(date);
        CalendarWindow* window = doc.ShowDay(date, nullptr);
        ASSERT_NE(window, nullptr);
        doc.RememberWindow(*window, 1);
        EXPECT_EQ(doc.Header().GetEntry(2).date, stored);
    }
    // Windows the header has no entry for are not remembered.
    const std::string before(doc.Header().Bytes());
    // Built directly and not added to the document, as RememberWindow needs only the window
    // itself. The bytes are compared whole, so an entry written to a wrong slot would show too.
    CalendarWindow other(doc, kEventWindow, vel::Rect{}, kToday);
    doc.RememberWindow(other, 1);
    EXPECT_EQ(std::string(doc.Header().Bytes()), before);
}

TEST_F(CalendarDocumentTest, WindowsAreFoundBeforeNewOnesAreMade) {
    const std::string path = DataPath("Find.CL");
    ASSERT_EQ(App().NewDocument(path, 0), 0);
    CalendarDocument& doc = *Document(path);
    // The month window's date is the first of the month it shows.
    CalendarWindow* month = doc.ShowMonth(0);
    EXPECT_EQ(month->Date(), kToday - 19 * kDay);
    EXPECT_EQ(doc.ShowMonth(0), month);
    EXPECT_EQ(month->Date(), kToday - 19 * kDay) << "no date keeps the month shown";
    EXPECT_EQ(doc.ShowMonth(kToday + 40 * kDay), month);
    // Today plus 40 days is 29 January 2027. The window moves to the first of that month, 1
    // January, which is 12 days from today.
    EXPECT_EQ(month->Date(), kToday + 12 * kDay);
    CalendarWindow* week = doc.ShowWeek(kNow);
    // Seven days on is Sunday the 27th. Weeks start on Monday, so it still belongs to the week of
    // the 21st. The existing window moves there and no second one opens.
    EXPECT_EQ(doc.ShowWeek(kNow + 7 * kDay), week);
    EXPECT_EQ(week->Date(), kToday + kDay) << "the Monday of the week of the 27th";
    CalendarWindow* day = doc.ShowDay(kNow, nullptr);
    EXPECT_EQ(day->Date(), kToday);
    // Times are reduced to their day before a window is looked up, so five seconds past midnight
    // finds the window made for nine o'clock.
    EXPECT_EQ(doc.ShowDay(kToday + 5, nullptr), day);
    EXPECT_NE(doc.ShowDay(kToday + kDay, nullptr), day) << "each date has its own day window";
    const vel::Point at{150, 90};
    CalendarWindow* placed = doc.ShowDay(kToday + 2 * kDay, &at);
    EXPECT_EQ(placed->GetWindowFrame().left, 150);
    EXPECT_EQ(placed->GetWindowFrame().top, 90);
    // One month window, one week window and three day windows, for the 20th, 21st and 22nd.
    EXPECT_EQ(doc.WindowCount(), 5u);
}

TEST_F(CalendarDocumentTest, AWindowTakesItsRememberedFrameOnce) {
    const vel::Rect frame{30, 40, 330, 540};
    const std::string path =
        FileWithHeader(Header({{kMonthWindow, frame, 0, 1}, {kDayWindow, kDayFrame, 0, 0}}));
    ASSERT_EQ(App().OpenDocument(path), 0);
    CalendarDocument& doc = *Document(path);
    EXPECT_EQ(doc.FindWindow(kMonthWindow)->GetWindowFrame(), frame);
    // The entry says closed, but its frame still serves the first day window. That uses it up, so
    // two day windows do not open exactly on top of each other.
    EXPECT_EQ(doc.ShowDay(kToday, nullptr)->GetWindowFrame(), kDayFrame);
    EXPECT_NE(doc.ShowDay(kToday + kDay, nullptr)->GetWindowFrame(), kDayFrame)
        << "a second day window opens at the template's frame";
}

// ShowRecord: which day the record is shown on, or that it is not shown.
TEST_F(CalendarDocumentTest, ARecordIsShownSelectedOnTheDateItOccurs) {
    const std::string path = DataPath("Show.CL");
    ASSERT_EQ(App().NewDocument(path, 0), 0);
    CalendarDocument& doc = *Document(path);
    CalendarStore& store = *doc.Events();
    const vel::TimeValue march = 3881865600;              // 5 March 2027
    const vel::TimeValue pastMonday = kToday - 6 * kDay;  // 14 December 2026
    struct Case {
        const char* name;
        vel::RecordPtr record;
        // 1 asks for the Event Window and 0 for the day window; a banner is shown in the day
        // window even with 1.
        int16_t mode;
        vel::TimeValue day;  // 0: not shown
        bool eventWindow;    // shown in the Event Window, not selected in the day window
    };
    // The weekly series began on Monday the 14th, so its next date after now, Sunday the 20th, is
    // the 21st. The ended series ran from the 14th to the 16th and falls back to its first date.
    // The last one ends five days before it starts and so has no date to show. The records are
    // added while the array is built, so the store holds them all before the first is shown.
    const Case cases[] = {
        {"one-time", AddOneTime(store, march + 36000, "Dentist"), 0, march, false},
        {"one-time asking for the Event Window", AddOneTime(store, march, "Lunch"), 1, march, true},
        {"banner asking for the Event Window",
         AddEvent(store,
                  [&](const vel::RecordPtr& r) {
                      EventAccessor(r).MakeBanner(march - kDay, 3 * kDay, BannerPlacement{});
                  }),
         1, march - kDay, false},
        {"series with occurrences to come: the next after now",
         AddSeries(store, kRepeatWeekly, pastMonday + 3600, vel::kNoLimit, "Weekly"), 0,
         kToday + kDay, false},
        {"series in the Event Window on its next occurrence",
         AddSeries(store, kRepeatWeekly, pastMonday + 7200, vel::kNoLimit, "Later"), 1,
         kToday + kDay, true},
        {"series that has ended: its first occurrence",
         AddSeries(store, kRepeatDaily, pastMonday, pastMonday + 2 * kDay, "Ended"), 0, pastMonday,
         false},
        {"series without any occurrence",
         AddSeries(store, kRepeatDaily, kToday, kToday - 5 * kDay, "Empty"), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the call, so that a record that is not shown can also be seen to open no
        // window.
        const size_t windows = doc.WindowCount();
        const int16_t shown = doc.ShowRecord(store, c.record->Id(), c.mode);
        if (c.day == 0) {
            EXPECT_EQ(shown, 0);
            EXPECT_EQ(doc.WindowCount(), windows);
            continue;
        }
        EXPECT_NE(shown, 0);
        if (c.eventWindow) {
            EventWindow* window = doc.FindEventWindow(c.record->Id());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->Occurrence(), c.day);
            continue;
        }
        CalendarWindow* day = doc.FindWindow(kDayWindow, c.day);
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->SelectedRecord(), c.record->Id());
    }
    EXPECT_EQ(doc.ShowRecord(store, 9999, 0), 0) << "no such record";
}

// A window that notes what the document asks of it.
class RecordingWindow : public CalendarWindow {
public:
    // The windows of a test share one log, so it also shows the order between windows. endsEdit is
    // the answer EndEdit gives: false stands for a window that keeps its edit.
    RecordingWindow(CalendarDocument& doc, std::vector<std::string>& log, bool endsEdit)
        : CalendarWindow(doc, kMonthWindow, vel::Rect{}, 0), log_(log), endsEdit_(endsEdit) {}
    bool EndEdit() override {
        log_.push_back("end edit");
        return endsEdit_;
    }
    void DropRecords() override { log_.push_back("drop"); }
    void RebuildBody() override { log_.push_back("rebuild"); }
    void Relayout() override { log_.push_back("layout"); }

private:
    std::vector<std::string>& log_;
    bool endsEdit_;
};

// Another program writes the file: any committed change will do.
void ChangeFromOutside(const std::string& path) {
    // A connection of its own makes this a write the store did not do. Creating and dropping a
    // table commits changes to the file but leaves the records as they were.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "CREATE TABLE outside(x); DROP TABLE outside;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(CalendarDocumentTest, ReloadRebuildsTheWindowsOnlyWhenTheFileChanged) {
    const std::string path = DataPath("Reload.CL");
    ASSERT_EQ(App().NewDocument(path, 0), 0);
    CalendarDocument& doc = *Document(path);
    std::vector<std::string> log;
    // Two windows, because one could not show whether a step is finished for both before the next
    // begins. The month window the document opened itself does not write to the log.
    doc.AddWindow(std::make_unique<RecordingWindow>(doc, log, true));
    doc.AddWindow(std::make_unique<RecordingWindow>(doc, log, true));
    const vel::RecordPtr event = AddOneTime(*doc.Events(), kToday, "Before");

    // The event just added went through the document's own store, and that does not count as a
    // change. Edits are ended even so.
    EXPECT_EQ(doc.Reload(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"end edit", "end edit"})) << "nothing changed";

    log.clear();
    ChangeFromOutside(path);
    EXPECT_EQ(doc.Reload(), 0);
    // Both windows drop their records before either is rebuilt, and both are rebuilt before either
    // is laid out, so no window is built while another still holds records from before the change.
    EXPECT_EQ(log, (std::vector<std::string>{"end edit", "end edit", "drop", "drop", "rebuild",
                                             "rebuild", "layout", "layout"}));
    EXPECT_FALSE(doc.Events()->StoreIsModified());
    EXPECT_FALSE(doc.Events()->InUpdate());
    // Compares pointers and not contents: the id is the same, but the store hands out a new
    // object.
    EXPECT_NE(doc.Events()->FindRecordById(event->Id()), event) << "records are read afresh";
}

TEST_F(CalendarDocumentTest, AWindowThatKeepsItsEditStopsTheReload) {
    const std::string path = DataPath("Busy.CL");
    ASSERT_EQ(App().NewDocument(path, 0), 0);
    CalendarDocument& doc = *Document(path);
    std::vector<std::string> log;
    // The window that refuses is added first, so the log shows that the second is not even asked.
    // Reload still returns 0, as putting it off is no error.
    doc.AddWindow(std::make_unique<RecordingWindow>(doc, log, false));
    doc.AddWindow(std::make_unique<RecordingWindow>(doc, log, true));
    ChangeFromOutside(path);
    EXPECT_EQ(doc.Reload(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"end edit"});
    EXPECT_TRUE(doc.Events()->StoreIsModified()) << "the change waits for the next reload";
}

TEST_F(CalendarDocumentTest, AFileThatIsNoCalendarLeavesNoDocumentBehind) {
    const std::string path = DataPath("Names.NM");
    vel::HostDatabaseFile names(path, vel::MakeKindCode("VNAM"));
    ASSERT_EQ(names.StoreCreate(), 0);
    // A proper record file with another kind code, so the error differs from the one for bytes
    // that are no record file.
    EXPECT_EQ(App().OpenDocument(path), vel::kErrWrongKind);
    EXPECT_EQ(App().DocumentCount(), 0u);
    // Opening does not create a missing file, unlike NewDocument; it fails and leaves no document
    // in the list.
    EXPECT_EQ(App().OpenDocument(DataPath("Missing.CL")), vel::kErrFileNotFound);
    EXPECT_EQ(App().DocumentCount(), 0u);
}

}  // namespace
}  // namespace cal::test
