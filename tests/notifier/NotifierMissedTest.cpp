/*
 * Checks what the notifier does with alarms whose time passed while it was stopped or while the
 * clock jumped. The clock is pinned and moved by hand, and Stop and Start build the core anew over
 * the same files, so only what was saved survives a restart. The ringer records what was rung,
 * silenced and listed in the current run, while the log keeps growing over all runs of a test. The
 * last test checks the wording of relative times on its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AlarmFixtures.h"
#include "TempDir.h"
#include "notifier/core/Notifier.h"
#include "notifier/core/NotifierLog.h"
#include "notifier/core/RelativeTime.h"
#include "notifier/core/Ringer.h"
#include "notifier/core/ScheduleStore.h"
#include "velcore/Clock.h"

namespace vel::notify {
namespace {

using test::DailySeries;
using test::OneTimeAlarm;

// A whole day in 2027, so that a daily series' next occurrence is plain to compute.
constexpr TimeValue kStart = 3900000000 - 3900000000 % kSecondsPerDay + 9 * kSecondsPerHour;

// Its text "no window" ends up in the log's brackets, as in "listed 3 missed alarms (no window)".
class RecordingRinger : public Ringer {
public:
    std::string Ring(uint32_t ring, const AlarmEntry&) override {
        rung.push_back(ring);
        return "no window";
    }
    void Silence(uint32_t ring) override { silenced.push_back(ring); }
    std::string ListMissed(const std::map<uint32_t, AlarmEntry>& missed, TimeValue now) override {
        // Keeps a copy of each list, so a test can walk it and answer its alarms later.
        lists.push_back(missed);
        listedAt = now;
        return "no window";
    }

    std::vector<uint32_t> rung;
    std::vector<uint32_t> silenced;
    std::vector<std::map<uint32_t, AlarmEntry>> lists;
    TimeValue listedAt = 0;
};

// The notifier's core on a clock the test moves, started and stopped over the same
// files as the program is.
class NotifierMissedTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::MakeStoreFile(calendar_, "VCAL"));
        // kStart is 9:00 of its day: 3900000000 is 76800 seconds past midnight, so midnight is
        // 3899923200 and kStart is 3899955600.
        PinClock(kStart);
        Start();
    }
    void TearDown() override { UseSystemClock(); }

    void Start() {
        // The notifier was built from the store and must be gone before emplace destroys the old
        // store to make the new one.
        notifier_.reset();
        store_.emplace(root_.File("alarms.dat"), root_.File("alarms.journal"));
        // A fresh ringer makes its records speak for this run only.
        ringer_ = RecordingRinger();
        notifier_.emplace(log_, ringer_, *store_, 300);
        notifier_->LoadSchedule();
    }
    void Stop() {
        // Saves the schedule to its main file before the core goes, as a program that stops in
        // good order.
        notifier_->Compact();
        notifier_.reset();
    }
    int32_t Set(const AlarmRecord& record) {
        WindowMessage message = record.ToMessage(AlarmRecord::kSetAlarm);
        return notifier_->HandleMessage(message);
    }
    std::string Log() const { return test::ReadFileBytes(root_.File("notify.log")); }
    size_t Count(const std::string& text) const {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    }

    test::TempDir root_;
    const std::string calendar_ = root_.File("MyCal.CL");
    NotifierLog log_{root_.File("notify.log")};
    RecordingRinger ringer_;
    std::optional<ScheduleStore> store_;
    std::optional<Notifier> notifier_;
};

TEST_F(NotifierMissedTest, AlarmsThatPassedWhileItWasStoppedAreListedTogetherAndNotRung) {
    ASSERT_EQ(Set(OneTimeAlarm(calendar_, 1, kStart + 600, "Dentist")), AlarmRecord::kTaken);
    ASSERT_EQ(Set(OneTimeAlarm(calendar_, 2, kStart + 1800, "Call Ann")), AlarmRecord::kTaken);
    ASSERT_EQ(Set(DailySeries(calendar_, 3, kStart + 1200)), AlarmRecord::kTaken);
    ASSERT_EQ(Set(OneTimeAlarm(calendar_, 4, kStart + 7200, "Still ahead")), AlarmRecord::kTaken);
    // At 9:00 nothing is due yet; the earliest alarm is set for 9:10.
    ASSERT_EQ(notifier_->RingDue(), 0);
    Stop();

    // Now it is 10:00: ids 1, 3 and 2 are 50, 40 and 30 minutes late, and id 4 is still an hour
    // ahead.
    AdvanceClock(3600);
    Start();
    EXPECT_EQ(notifier_->RingDue(), 0);
    EXPECT_TRUE(ringer_.rung.empty());
    EXPECT_EQ(Log().find("rang "), std::string::npos) << Log();
    ASSERT_EQ(ringer_.lists.size(), 1u);
    std::vector<RecordId> listed;
    // A map is walked in the order of its keys, so the ring numbers must have been given out by
    // due time and not by record id.
    for (const auto& [ring, alarm] : ringer_.lists[0]) {
        listed.push_back(alarm.record.recordId);
    }
    EXPECT_EQ(listed, (std::vector<RecordId>{1, 3, 2})) << "in the order they were due";
    EXPECT_EQ(ringer_.listedAt, kStart + 3600);
    for (const char* event :
         {"missed id 1 \"Dentist\"", "missed id 3 \"Series 3\"", "missed id 2 \"Call Ann\""}) {
        EXPECT_EQ(Count(event), 1u) << event << "\n" << Log();
    }
    EXPECT_EQ(Count("listed 3 missed alarms (no window)"), 1u) << Log();

    // The series goes on to tomorrow; the one-time alarms have gone; the one ahead stays.
    const AlarmSchedule& schedule = notifier_->Schedule();
    EXPECT_EQ(schedule.Size(), 2u);
    ASSERT_NE(schedule.Find({calendar_, 3, false}), nullptr);
    // The missed occurrence was at 9:20, so the next is 9:20 on the following day.
    EXPECT_EQ(schedule.Find({calendar_, 3, false})->ringAt, kStart + 1200 + kSecondsPerDay);
    ASSERT_NE(schedule.Find({calendar_, 4, false}), nullptr);

    // Each is answered as a rung alarm is: Edit on one, Dismiss on the others.
    EXPECT_EQ(notifier_->RingingCount(), 3u);
    auto ring = ringer_.lists[0].begin();
    notifier_->Choose(ring->first, Notifier::Choice::kEdit);
    EXPECT_EQ(Count("edit id 1 \"Dentist\""), 1u) << Log();
    // Starts from the second entry, as the first was answered with Edit. Choose does not change
    // the list being walked, because the ringer's Silence only adds to its own record.
    for (++ring; ring != ringer_.lists[0].end(); ++ring) {
        notifier_->Choose(ring->first, Notifier::Choice::kDismiss);
    }
    EXPECT_EQ(Count("dismissed id "), 2u) << Log();
    EXPECT_EQ(notifier_->RingingCount(), 0u);
    EXPECT_EQ(ringer_.silenced.size(), 3u);

    // What was listed is not listed again after another restart.
    Stop();
    // The clock still stands at 10:00, so the two entries left are both ahead and an empty list
    // means nothing was brought back.
    Start();
    notifier_->RingDue();
    EXPECT_TRUE(ringer_.lists.empty());
    EXPECT_EQ(notifier_->Schedule().Size(), 2u);
}

TEST_F(NotifierMissedTest, AClockThatJumpsWhileItRunsMissesWhatIsMoreThanAMinuteLate) {
    // The clock lands on kStart + 600, and the line is drawn at 60 seconds: 539 is 61 seconds late
    // and missed, 540 is exactly 60 late and still rung.
    const struct {
        RecordId id;
        TimeValue ringAt;
        bool missed;
    } cases[] = {
        {1, kStart + 30, true},   {2, kStart + 539, true},   // 61 seconds late
        {3, kStart + 540, false},                            // a minute late, rung
        {4, kStart + 599, false}, {5, kStart + 600, false},  // due as the clock lands
        {6, kStart + 601, false},                            // still ahead
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(OneTimeAlarm(calendar_, c.id, c.ringAt)), AlarmRecord::kTaken);
    }
    ASSERT_EQ(notifier_->RingDue(), 0);
    AdvanceClock(600);  // the machine slept for ten minutes
    // Ids 3, 4 and 5 ring. The two missed ones are not in the count, and id 6 has one second to
    // go.
    EXPECT_EQ(notifier_->RingDue(), 3);
    ASSERT_EQ(ringer_.lists.size(), 1u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The space after the number keeps "id 1" from also matching an id such as 10.
        const std::string id = "id " + std::to_string(c.id) + " ";
        EXPECT_EQ(Count("missed " + id), c.missed ? 1u : 0u) << Log();
        EXPECT_EQ(Count("rang " + id), !c.missed && c.ringAt <= kStart + 600 ? 1u : 0u) << Log();
    }
    // Both missed alarms come in one list, not one list each.
    EXPECT_EQ(ringer_.lists[0].size(), 2u);

    // An alarm the calendar hands over after its ring time rings, however late.
    ASSERT_EQ(Set(OneTimeAlarm(calendar_, 7, kStart - kSecondsPerHour, "Handed over late")),
              AlarmRecord::kTaken);
    // Id 7 was due 70 minutes ago and rings all the same: lateness makes an alarm missed only if
    // the notifier already held it when its time passed.
    EXPECT_EQ(notifier_->RingDue(), 1);
    EXPECT_EQ(Count("rang id 7 "), 1u) << Log();
    EXPECT_EQ(ringer_.lists.size(), 1u);
}

TEST(RelativeTimeTest, SaysHowFarATimeIsInItsLargestWholeUnit) {
    // Units are cut off, not rounded: 3659 seconds is 1 hour, 150 minutes is 2 hours, and one
    // second short of a day is 23 hours. Less than a minute is "now".
    const struct {
        int64_t offset;
        const char* text;
    } cases[] = {
        {0, "now"},
        {-59, "now"},
        {-60, "1 minute ago"},
        {-61 * 60 + 1, "1 hour ago"},
        {-150 * 60, "2 hours ago"},
        {-int64_t(kSecondsPerDay) + 1, "23 hours ago"},
        {-3 * int64_t(kSecondsPerDay) - 5, "3 days ago"},
        {45 * 60, "in 45 minutes"},
        {int64_t(kSecondsPerDay), "in 1 day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The sum is made in signed 64-bit numbers, so a negative offset is applied before the
        // result becomes a TimeValue.
        EXPECT_EQ(RelativeTime(TimeValue(int64_t(kStart) + c.offset), kStart), c.text);
    }
}

}  // namespace
}  // namespace vel::notify
