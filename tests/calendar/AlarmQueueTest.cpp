/*
 * Checks that alarm commands, which arrive as raw bytes, are queued when delivered and acted on
 * only later, when the posted drain runs. A test turns a record into bytes, hands it to the
 * application through Deliver, looks at the state while nothing has run yet, then calls RunPosted
 * and looks again. One test puts in an application with a queue of its own that merely notes the
 * ids it is asked to show; the others use the fixture's application and a calendar file that SetUp
 * writes and closes. What the user was told is read back from the scripted dialogs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>

#include <velcore/AlarmRecord.h>
#include <velcore/ChangeNotices.h>
#include <velcore/HostApp.h>
#include <velcore/HostCommandQueue.h>
#include <velcore/KindCode.h>

#include "CalendarFixture.h"
#include "core/AlarmQueue.h"
#include "rules/EventFields.h"
#include "views/CalendarWindow.h"

namespace cal::test {
namespace {

// Just the path and the id matter to these tests; the alarm time and the texts are fixed filling
// that no expectation compares.
vel::AlarmRecord EditRecord(const std::string& path, vel::RecordId id) {
    vel::AlarmRecord record;
    record.kind = kOneTimeEvent;
    record.alarmTime = 3880602000;
    record.recordId = id;
    record.path = path;
    record.text = "Dentist";
    record.timeText = "9:30am";
    return record;
}

// An application that only notes which records it was asked to show, and can deliver
// more commands while it shows one, as a window being built would let them in.
class ShowingApp : public vel::HostApp {
public:
    using vel::HostApp::HostApp;

    int16_t HandleCommand(int16_t command, std::span<const uint8_t> data,
                          int32_t* handledOut) override {
        return queue.HandleCommand(*this, command, data, handledOut);
    }
    int16_t ShowRecord(const std::string& /*path*/, vel::RecordId id, int16_t mode,
                       int32_t /*reserved*/) override {
        EXPECT_EQ(mode, 1);
        shown.push_back(id);
        if (whileShowing) {
            // Moved out and cleared before the call, so that the callback runs for the first
            // record shown and not again for those it delivers itself. The explicit nullptr is
            // needed because a moved-from std::function is not guaranteed to be empty.
            std::function<void()> deliver = std::move(whileShowing);
            whileShowing = nullptr;
            deliver();
        }
        return 1;
    }

    AlarmQueue queue;
    std::vector<vel::RecordId> shown;
    std::function<void()> whileShowing;
};

class AlarmQueueTest : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        App().SetUseHolidayFile(0);
        calendar_ = DataPath("Queue.CL");
        CalendarStore store(calendar_);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        // 34200 seconds is 9:30, so the event lies at 9:30 three days after kToday. Its id is
        // noted while the store is open; the tests use it to name the event in their commands.
        event_ = AddOneTime(store, kToday + 3 * kDay + 34200, "Dentist", 1)->Id();
        // Closed again so that opening the calendar is left to the command under test.
        store.CloseDatabaseFile();
    }

    // The command as the host's main window passes it on.
    static int16_t Deliver(vel::HostApp& app, int16_t command, const std::vector<uint8_t>& bytes,
                           int32_t* handled = nullptr) {
        return app.HandleCommand(command, bytes, handled);
    }
    static size_t Posted() { return vel::TheCommandQueue().Waiting(); }
    static void RunPosted() { vel::TheCommandQueue().RunPosted(); }

    // One string a dialog, such as "note: Could not find the event to edit.", so that a single
    // comparison checks the number of dialogs, their kind and their wording.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const vel::ScriptedDialogs::Shown& shown : Dialogs().History()) {
            texts.push_back(shown.kind + ": " + shown.text);
        }
        return texts;
    }

    std::string calendar_;
    vel::RecordId event_ = 0;
};

TEST_F(AlarmQueueTest, CommandsArrivingDuringADrainAreHandledInOrderByIt) {
    MiniAppInfo descriptor{};
    descriptor.resourceModule = App().Descriptor().resourceModule;
    ShowingApp app(descriptor);
    const std::vector<uint8_t> first = EditRecord(calendar_, 1).Bytes();

    int32_t handled = 0;
    EXPECT_EQ(Deliver(app, AlarmQueue::kEditEvent, first, &handled), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(app.shown.empty()) << "never handled inside the message that brings it";
    EXPECT_EQ(Posted(), 1u) << "the first command posts the drain";

    // A value the callback would not leave behind: the 0 expected below proves that it ran and
    // took the count itself.
    size_t postedMeanwhile = 99;
    // Runs inside ShowRecord for record 1, while the drain is under way. Records 2 and 3 join the
    // queue behind it, and the count has to be read here, since after RunPosted it would be 0 even
    // if another drain had been posted.
    app.whileShowing = [&] {
        Deliver(app, AlarmQueue::kEditEvent, EditRecord(calendar_, 2).Bytes());
        Deliver(app, AlarmQueue::kEditEvent, EditRecord(calendar_, 3).Bytes());
        // A drain asked for meanwhile leaves the work to the one running.
        EXPECT_EQ(Deliver(app, AlarmQueue::kDrain, {}), 1);
        postedMeanwhile = Posted();
    };
    RunPosted();
    EXPECT_EQ(app.shown, (std::vector<vel::RecordId>{1, 2, 3}));
    EXPECT_EQ(postedMeanwhile, 0u) << "a command finding the queue busy posts no drain";
    EXPECT_EQ(app.queue.Size(), 0u);
    EXPECT_EQ(Posted(), 0u);

    Deliver(app, AlarmQueue::kEditEvent, EditRecord(calendar_, 4).Bytes());
    EXPECT_EQ(Posted(), 1u) << "the queue had emptied";
    RunPosted();
    EXPECT_EQ(app.shown, (std::vector<vel::RecordId>{1, 2, 3, 4}));
}

TEST_F(AlarmQueueTest, OtherCommandsAreNotTheCalendars) {
    int32_t handled = 0;
    // A refused command returns 0 and leaves handled at 0, where an accepted one gives 1 for both;
    // nothing may be queued for it either.
    EXPECT_EQ(Deliver(App(), 1003, EditRecord(calendar_, 1).Bytes(), &handled), 0);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(Posted(), 0u);
}

TEST_F(AlarmQueueTest, EditOpensTheCalendarAndShowsTheEvent) {
    Deliver(App(), AlarmQueue::kEditEvent, EditRecord(calendar_, event_).Bytes());
    // Delivering alone must not open the document; that happens in the drain.
    EXPECT_EQ(Document(calendar_), nullptr);
    RunPosted();
    CalendarDocument* doc = Document(calendar_);
    ASSERT_NE(doc, nullptr);
    bool selected = false;
    for (size_t i = 0; i < doc->WindowCount(); ++i) {
        // One window with the event selected is enough, so the result is gathered over all windows
        // of the document.
        selected =
            selected || static_cast<CalendarWindow*>(doc->WindowAt(i))->SelectedRecord() == event_;
    }
    EXPECT_TRUE(selected);
    EXPECT_TRUE(Shown().empty());

    // An event deleted since it rang.
    Deliver(App(), AlarmQueue::kEditEvent, EditRecord(calendar_, event_ + 100).Bytes());
    RunPosted();
    EXPECT_EQ(Shown(), std::vector<std::string>{"note: Could not find the event to edit."});
}

TEST_F(AlarmQueueTest, AChangedAlarmRedrawsTheEventInAnOpenCalendarOnly) {
    struct Watcher : vel::RecordWatcher {
        void RecordChanged(vel::HostRecord&, vel::RecordChange change) override {
            changes.push_back(change);
        }
        std::vector<vel::RecordChange> changes;
    } watcher;

    Deliver(App(), AlarmQueue::kAlarmChanged, EditRecord(calendar_, event_).Bytes());
    RunPosted();
    EXPECT_EQ(Document(calendar_), nullptr) << "a 1005 never opens a calendar";

    ASSERT_EQ(App().OpenDocument(calendar_), 0);
    // Looked up in the open document, as the watch has to be on the record object that the drain
    // will announce.
    const vel::RecordPtr event = Document(calendar_)->Events()->FindRecordById(event_);
    ASSERT_TRUE(event);
    vel::TheNotices().WatchRecord(*event, watcher);
    Deliver(App(), AlarmQueue::kAlarmChanged, EditRecord(calendar_, event_).Bytes());
    EXPECT_TRUE(watcher.changes.empty());
    RunPosted();
    // Exactly one notice for one command, and none before the drain.
    EXPECT_EQ(watcher.changes, std::vector<vel::RecordChange>{vel::RecordChange::kChanged});
    EXPECT_TRUE(Shown().empty());
}

// A path from another program is only ever opened as a calendar.
TEST_F(AlarmQueueTest, ACommandForAnythingButACalendarIsRefusedAndNothingIsOpened) {
    namespace fs = std::filesystem;
    const std::string text = DataPath("notes.txt");
    vel::test::WriteFileBytes(text, "9:30 Dentist\n");
    const std::string damaged = DataPath("Damaged.CL");
    // Begins with the 16 bytes that open a SQLite file, then 4000 bytes that are no database, so a
    // look at the header alone would accept it. The zero is added separately because a string
    // built from a literal ends at its first zero.
    vel::test::WriteFileBytes(damaged,
                              std::string("SQLite format 3") + '\0' + std::string(4000, '\x5a'));
    const std::string names = DataPath("Cards.CL");
    {
        // A sound store, but of another kind, under a calendar's file extension: neither extension
        // nor format is enough to pass. The block ends the store's life before its bytes are read
        // for comparison.
        vel::HostDatabaseFile store(names, vel::MakeKindCode("VNAM"));
        ASSERT_EQ(store.StoreCreate(), 0);
    }
    const std::string namesBytes = vel::test::ReadFileBytes(names);
    const std::string folder = DataPath("Folder.CL");
    fs::create_directories(folder);

    auto unterminated = [&] {
        std::vector<uint8_t> bytes = EditRecord(calendar_, event_).Bytes();
        // Fills the whole path field, which leaves no room for a terminating zero.
        std::fill_n(bytes.begin() + vel::AlarmRecord::kPathOffset, vel::AlarmRecord::kPathBytes,
                    uint8_t('a'));
        return bytes;
    };
    std::vector<uint8_t> shortRecord = EditRecord(calendar_, event_).Bytes();
    shortRecord.resize(100);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a text file", EditRecord(text, 1).Bytes()},
        {"a damaged calendar", EditRecord(damaged, 1).Bytes()},
        {"a missing file", EditRecord(DataPath("Missing.CL"), 1).Bytes()},
        {"a names file", EditRecord(names, 1).Bytes()},
        {"a folder", EditRecord(folder, 1).Bytes()},
        {"a relative path", EditRecord("Queue.CL", event_).Bytes()},
        {"an unterminated path", unterminated()},
        {"a short record", shortRecord},
        {"no record", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().ClearHistory();
        // Both commands are sent but a single note is expected: the edit reports its failure,
        // while a changed alarm for a calendar that is not open passes silently.
        Deliver(App(), AlarmQueue::kEditEvent, c.bytes);
        Deliver(App(), AlarmQueue::kAlarmChanged, c.bytes);
        RunPosted();
        EXPECT_EQ(Shown(), std::vector<std::string>{"note: Could not find the event to edit."});
        EXPECT_EQ(App().DocumentCount(), 0u);
    }
    // Refusing must also leave the files alone: contents unchanged, no file created for the
    // missing path and none with .dbk added beside the damaged one.
    EXPECT_EQ(vel::test::ReadFileBytes(text), "9:30 Dentist\n");
    EXPECT_EQ(vel::test::ReadFileBytes(damaged),
              std::string("SQLite format 3") + '\0' + std::string(4000, '\x5a'));
    EXPECT_EQ(vel::test::ReadFileBytes(names), namesBytes);
    EXPECT_FALSE(fs::exists(DataPath("Missing.CL")));
    EXPECT_FALSE(fs::exists(damaged + ".dbk"));
}

}  // namespace
}  // namespace cal::test
