/*
 * Drives the notifier's core directly, without a process or a socket, and checks the answer to
 * each set and remove together with what the schedule then holds. A record becomes a message,
 * HandleMessage answers it, and the schedule, the log and the files show the effect. The rule
 * throughout is that a refused change leaves the schedule as it was, whether the refusal comes
 * from a bad message, a wrong file, a request, the size limit or a failed save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AlarmFixtures.h"
#include "TempDir.h"
#include "notifier/core/Notifier.h"
#include "notifier/core/NotifierLog.h"
#include "notifier/core/Ringer.h"
#include "notifier/core/ScheduleFile.h"
#include "notifier/core/ScheduleStore.h"
#include "velcore/Clock.h"

namespace vel::notify {
namespace {

using test::DailySeries;
using test::ManyExceptions;
using test::OneTimeAlarm;

// These tests run on the system's clock, so this must lie ahead of it: an alarm set for it must
// not be due when RingDue is called.
constexpr TimeValue kLater = 3900000000;

// Stands in for windows and sounds. It keeps the ring numbers, because Choose takes a ring number
// and not a record id.
class SilentRinger : public Ringer {
public:
    std::string Ring(uint32_t ring, const AlarmEntry&) override {
        rung.push_back(ring);
        return "no window";
    }
    void Silence(uint32_t) override {}
    std::string ListMissed(const std::map<uint32_t, AlarmEntry>&, TimeValue) override {
        return "no window";
    }

    std::vector<uint32_t> rung;
};

// The notifier's core with its files in a folder of the test's own, answering
// messages as they come from the socket.
class NotifierAnswerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::MakeStoreFile(calendar_, "VCAL"));
        ASSERT_TRUE(test::MakeStoreFile(notes_, "VNOT"));
    }

    // Takes the message by value, so a const message from a table of cases can be passed and
    // HandleMessage works on a copy.
    int32_t Answer(WindowMessage message) { return notifier_.HandleMessage(message); }
    int32_t Set(const AlarmRecord& record,
                const std::vector<AlarmRecord::Exception>& exceptions = {}) {
        return Answer(record.ToMessage(AlarmRecord::kSetAlarm, exceptions));
    }
    int32_t Remove(const AlarmRecord& record) {
        return Answer(record.ToMessage(AlarmRecord::kRemoveAlarm));
    }
    std::string Log() const { return test::ReadFileBytes(root_.File("notify.log")); }

    test::TempDir root_;
    const std::string calendar_ = root_.File("MyCal.CL");
    const std::string notes_ = root_.File("NOTEPAD.NOT");
    const std::string journal_ = root_.File("alarms.journal");
    NotifierLog log_{root_.File("notify.log")};
    SilentRinger ringer_;
    ScheduleStore store_{root_.File("alarms.dat"), journal_};
    // Members are built in the order they are declared, and this one is built from the log, the
    // ringer and the store, so it must stay after them.
    Notifier notifier_{log_, ringer_, store_, 300};
};

TEST_F(NotifierAnswerTest, EverySetAndRemoveIsAnsweredWithWhatBecameOfIt) {
    // The cases share one schedule and depend on their order: the first puts id 1 in, the refused
    // ones must leave it there, and the last takes it out. Removing id 99, which was never set, is
    // answered as taken and changes nothing.
    const struct {
        const char* name;
        WindowMessage message;
        int32_t answer;
        size_t alarmsAfter;
    } cases[] = {
        {"set", OneTimeAlarm(calendar_, 1, kLater).ToMessage(AlarmRecord::kSetAlarm),
         AlarmRecord::kTaken, 1},
        {"set without its record", WindowMessage(AlarmRecord::kSetAlarm, 1),
         AlarmRecord::kRefusedMalformed, 1},
        {"set for a notes file", OneTimeAlarm(notes_, 2, kLater).ToMessage(AlarmRecord::kSetAlarm),
         AlarmRecord::kRefusedNotCalendar, 1},
        {"set for no file",
         OneTimeAlarm(root_.File("gone.CL"), 2, kLater).ToMessage(AlarmRecord::kSetAlarm),
         AlarmRecord::kRefusedNotCalendar, 1},
        {"remove without its record", WindowMessage(AlarmRecord::kRemoveAlarm, 1),
         AlarmRecord::kRefusedMalformed, 1},
        {"remove for a notes file",
         OneTimeAlarm(notes_, 1, kLater).ToMessage(AlarmRecord::kRemoveAlarm),
         AlarmRecord::kRefusedNotCalendar, 1},
        {"remove for no file",
         OneTimeAlarm(root_.File("gone.CL"), 1, kLater).ToMessage(AlarmRecord::kRemoveAlarm),
         AlarmRecord::kRefusedNotCalendar, 1},
        {"remove of what is not there",
         OneTimeAlarm(calendar_, 99, kLater).ToMessage(AlarmRecord::kRemoveAlarm),
         AlarmRecord::kTaken, 1},
        {"remove", OneTimeAlarm(calendar_, 1, kLater).ToMessage(AlarmRecord::kRemoveAlarm),
         AlarmRecord::kTaken, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Answer(c.message), c.answer);
        EXPECT_EQ(notifier_.Schedule().Size(), c.alarmsAfter);
    }
}

TEST_F(NotifierAnswerTest, ToldToRefuseItRefusesEverySetAndStillWithdraws) {
    ASSERT_EQ(Set(OneTimeAlarm(calendar_, 1, kLater)), AlarmRecord::kTaken);
    notifier_.SetRefuseAlarms(true);
    EXPECT_EQ(Set(OneTimeAlarm(calendar_, 2, kLater, "Refused")), AlarmRecord::kRefusedOnRequest);
    // A set for an id already held would replace it. Refused, it must leave the earlier ring time,
    // which the next check reads.
    EXPECT_EQ(Set(OneTimeAlarm(calendar_, 1, kLater + 60)), AlarmRecord::kRefusedOnRequest);
    // The key is the file, the record id and whether the entry is a snooze, so an alarm and its
    // snooze can stand side by side.
    EXPECT_EQ(notifier_.Schedule().Find({calendar_, 1, false})->ringAt, kLater);
    EXPECT_NE(Log().find("id 2 \"Refused\""), std::string::npos);
    EXPECT_NE(Log().find("told to refuse every alarm (--refuse-alarms)"), std::string::npos);
    EXPECT_EQ(Remove(OneTimeAlarm(calendar_, 1, kLater)), AlarmRecord::kTaken);
    EXPECT_EQ(notifier_.Schedule().Size(), 0u);
}

TEST_F(NotifierAnswerTest, TheScheduleStopsWholeAtItsLimitAndTakesAgainWhenThereIsRoom) {
    const std::vector<AlarmRecord::Exception> exceptions = ManyExceptions(kLater);
    RecordId id = 1;
    int32_t answer = AlarmRecord::kTaken;
    // Full blocks of exceptions make each series large, so the limit is met after few of them. The
    // bound of 1000 ends the loop if no refusal comes, and the check on answer then fails.
    for (; id < 1000 && answer == AlarmRecord::kTaken; ++id) {
        answer = Set(DailySeries(calendar_, id, kLater), exceptions);
    }
    // The loop steps id once more after the refused set. If id 40 is refused, id ends as 41,
    // refused is 40 and 39 alarms are held.
    const RecordId refused = id - 1;
    ASSERT_EQ(answer, AlarmRecord::kRefusedFull);
    const size_t held = notifier_.Schedule().Size();
    EXPECT_EQ(held, size_t(refused - 1));
    // The limit is on the whole file as it would be written, so the entries' bytes are first
    // turned into the file's size.
    const size_t bytes = ScheduleFile::EncodedBytes(notifier_.Schedule().EntryBytes());
    EXPECT_LE(bytes, ScheduleFile::kMaxFileBytes);
    EXPECT_NE(Log().find("past its limit of " + std::to_string(ScheduleFile::kMaxFileBytes)),
              std::string::npos);

    // Full as it is, it still takes what does not grow it, and saves and loads whole.
    EXPECT_EQ(Set(DailySeries(calendar_, 1, kLater + 86400), exceptions), AlarmRecord::kTaken);
    // The refused series is still refused: replacing id 1 with an entry of the same size made no
    // room.
    EXPECT_EQ(Set(DailySeries(calendar_, refused, kLater), exceptions), AlarmRecord::kRefusedFull);
    notifier_.Compact();
    // Compacting writes the schedule to its main file and leaves no journal, so the load below
    // reads everything from that one file.
    EXPECT_FALSE(std::filesystem::exists(journal_));
    AlarmSchedule loaded;
    std::string error;
    ASSERT_EQ(store_.File().Load(loaded, error), ScheduleFile::Status::kLoaded) << error;
    EXPECT_EQ(loaded.Size(), held);

    ASSERT_EQ(Remove(DailySeries(calendar_, 2, kLater)), AlarmRecord::kTaken);
    EXPECT_EQ(Set(DailySeries(calendar_, refused, kLater), exceptions), AlarmRecord::kTaken);
}

TEST_F(NotifierAnswerTest, ASnoozeThatWouldPassTheLimitIsRefusedAndTheAlarmDismissed) {
    const std::vector<AlarmRecord::Exception> exceptions = ManyExceptions(kLater);
    RecordId id = 1;
    // Stops at the first refusal, with the schedule so full that one more such series does not
    // fit.
    while (Set(DailySeries(calendar_, id, kLater), exceptions) == AlarmRecord::kTaken) {
        ++id;
    }
    // A series that is due now: once rung, its next occurrence takes its place, and a
    // snooze beside it would not fit.
    const TimeValue now = GetNowSeconds();
    // Replaces id 1 with an entry of the same size, which a full schedule still takes. The
    // exceptions begin after kLater, so they do not remove the occurrence that is due now.
    ASSERT_EQ(Set(DailySeries(calendar_, 1, now - 60), exceptions), AlarmRecord::kTaken);
    ASSERT_EQ(notifier_.RingDue(), 1);
    const size_t bytes = notifier_.Schedule().EntryBytes();
    notifier_.Choose(ringer_.rung.front(), Notifier::Choice::kSnooze);
    // Equal bytes show that the series stayed and nothing was added beside it.
    EXPECT_EQ(notifier_.Schedule().EntryBytes(), bytes);
    EXPECT_EQ(notifier_.Schedule().Find({calendar_, 1, true}), nullptr);
    EXPECT_NE(Log().find("refused to snooze id 1 "), std::string::npos) << Log();
    // The refused snooze does not leave the alarm ringing: it counts as answered.
    EXPECT_EQ(notifier_.RingingCount(), 0u);
}

TEST_F(NotifierAnswerTest, AScheduleThatCannotBeSavedRefusesTheChangeAndKeepsWhatItHeld) {
    ASSERT_EQ(Set(OneTimeAlarm(calendar_, 1, kLater)), AlarmRecord::kTaken);
    // Leaves no journal file behind, since a folder cannot be created where a file already stands.
    notifier_.Compact();
    // Where the journal goes, a folder that no write opens.
    ASSERT_TRUE(std::filesystem::create_directory(journal_));
    EXPECT_EQ(Set(OneTimeAlarm(calendar_, 2, kLater)), AlarmRecord::kRefusedUnsaved);
    // A remove must be saved too. If it were taken unsaved, the alarm would be back after a
    // restart.
    EXPECT_EQ(Remove(OneTimeAlarm(calendar_, 1, kLater)), AlarmRecord::kRefusedUnsaved);
    EXPECT_EQ(notifier_.Schedule().Size(), 1u);
    EXPECT_NE(notifier_.Schedule().Find({calendar_, 1, false}), nullptr);
    EXPECT_NE(Log().find("the schedule cannot be saved (cannot write " + journal_),
              std::string::npos)
        << Log();

    std::filesystem::remove(journal_);
    // The failure does not stick: once the journal can be written again, the same notifier takes
    // the same alarm.
    EXPECT_EQ(Set(OneTimeAlarm(calendar_, 2, kLater)), AlarmRecord::kTaken);
    EXPECT_EQ(notifier_.Schedule().Size(), 2u);
}

}  // namespace
}  // namespace vel::notify
