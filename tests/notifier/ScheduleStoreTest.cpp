/*
 * Checks that an alarm schedule survives being stored in two forms, a whole file and a journal of
 * single changes, and what a reader makes of cut, damaged or oversized bytes. Small helpers build
 * entries, the tests put them into an in-memory schedule, and the bytes from ScheduleFile::Encode
 * serve as the measure of equality between two schedules. The journal tests share one run of
 * changes together with the state after each, so a replay that stops early can be compared with
 * the exact state it should have reached.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AlarmFixtures.h"
#include "TempDir.h"
#include "notifier/core/AlarmSchedule.h"
#include "notifier/core/EntryCodec.h"
#include "notifier/core/ScheduleChange.h"
#include "notifier/core/ScheduleFile.h"
#include "notifier/core/ScheduleJournal.h"
#include "velcore/ByteOrder.h"

namespace vel::notify {
namespace {

using test::DailySeries;
using test::ManyExceptions;
using test::OneTimeAlarm;

// Lies above 2147483647, the largest signed 32-bit value, so a time read as signed anywhere on the
// way would come out wrong. The offsets added to it here, 86400 at most, keep it below the
// unsigned limit of 4294967295.
constexpr TimeValue kLater = 3900000000;

// Keeps the record's exception count in step with the list beside it. The count is taken from
// entry.exceptions after the move, because the parameter may no longer hold anything by then. An
// entry made here rings at its own alarm time.
AlarmEntry EntryOf(AlarmRecord record, std::vector<AlarmRecord::Exception> exceptions = {}) {
    AlarmEntry entry;
    entry.record = std::move(record);
    entry.exceptions = std::move(exceptions);
    entry.record.exceptionCount = uint16_t(entry.exceptions.size());
    entry.ringAt = entry.record.alarmTime;
    return entry;
}

// Works on a copy, so the caller's entry stays as it was. The record keeps its alarm time and only
// the ring time moves. The flag is part of the key a schedule finds entries by, so a snoozed copy
// lives beside the plain entry of the same path and id.
AlarmEntry Snoozed(AlarmEntry entry, TimeValue until) {
    entry.snoozed = true;
    entry.ringAt = until;
    return entry;
}

// Goes by the byte count the schedule reports and encodes nothing, so comparing it with the length
// of a real encoding tests that count.
size_t FileBytes(const AlarmSchedule& schedule) {
    return ScheduleFile::EncodedBytes(schedule.EntryBytes());
}

// Paths and texts of every length the fields and the long form allow.
const std::string kShortPath = "/home/me/.local/share/velcore/MyCal.CL";
const std::string kLongPath = "/home/me/" + std::string(187, 'p') + "/MyCal.CL";  // 200 bytes
// Slash and filler together make exactly kMaxPathBytes, the longest path still allowed.
const std::string kLongestPath = "/" + std::string(AlarmRecord::kMaxPathBytes - 1, 'q');
// 254 + 2 + 60 = 316 bytes. The two-byte UTF-8 character sits at bytes 255 and 256, so a cut after
// 255 bytes would split it.
const std::string kLongText = std::string(254, 't') + "\xC3\xA9" + std::string(60, 'u');

TEST(NotifierScheduleTest, TheSizeKeptBesideTheEntriesIsTheFileAndTheFileGivesThemBackWhole) {
    AlarmSchedule schedule;
    // Run after every step, so that a wrong count is reported at the change that caused it and not
    // at the end. The trace names that step.
    auto sizeHolds = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(FileBytes(schedule), ScheduleFile::Encode(schedule).size());
    };
    // The first and last share path and id and differ in the snooze flag, so both must fit in the
    // schedule at once. The others bring a long path, a long text, both at their maximum, and a
    // series with many exceptions.
    const AlarmEntry entries[] = {
        EntryOf(OneTimeAlarm(kShortPath, 1, kLater)),
        EntryOf(OneTimeAlarm(kLongPath, 2, kLater)),
        EntryOf(OneTimeAlarm(kShortPath, 3, kLater, kLongText)),
        EntryOf(
            OneTimeAlarm(kLongestPath, 4, kLater, std::string(AlarmRecord::kMaxTextBytes, 'x'))),
        EntryOf(DailySeries(kShortPath, 5, kLater), ManyExceptions(kLater)),
        Snoozed(EntryOf(OneTimeAlarm(kShortPath, 1, kLater)), kLater + 600),
    };
    for (const AlarmEntry& entry : entries) {
        schedule.Put(entry);
        sizeHolds(("put " + std::to_string(entry.record.recordId)).c_str());
    }
    // Same key as the first entry, so it replaces it: the old entry's bytes have to leave the
    // count as the longer one's come in.
    schedule.Put(EntryOf(OneTimeAlarm(kShortPath, 1, kLater + 60, kLongText)));
    sizeHolds("a longer text in the place of 1");
    // The key's last part is the snooze flag, so this names the snoozed entry of 1 and not the
    // plain one.
    EXPECT_TRUE(schedule.Drop({kShortPath, 1, true}));
    sizeHolds("the snooze of 1 dropped");
    // Takes path and id without a flag and returns how many entries went; 2 was never snoozed, so
    // that is one.
    EXPECT_EQ(schedule.Remove(kLongPath, 2), 1u);
    sizeHolds("2 removed");
    // Puts back what the two steps above took out, so the file read below holds every kind of
    // entry again.
    schedule.Put(entries[1]);
    schedule.Put(entries[5]);

    AlarmSchedule read;
    std::string error;
    ASSERT_TRUE(ScheduleFile::Decode(ScheduleFile::Encode(schedule), read, error)) << error;
    // Equal bytes cover every encoded field and the order of the entries; the lookups after it
    // show that the keys work too.
    EXPECT_EQ(ScheduleFile::Encode(read), ScheduleFile::Encode(schedule));
    ASSERT_NE(read.Find({kLongPath, 2, false}), nullptr) << "a path past its field";
    ASSERT_NE(read.Find({kLongestPath, 4, false}), nullptr);
    EXPECT_EQ(read.Find({kLongestPath, 4, false})->record.text.size(), AlarmRecord::kMaxTextBytes);
    EXPECT_EQ(read.Find({kShortPath, 3, false})->record.text, kLongText);
    EXPECT_EQ(read.Find({kShortPath, 5, false})->exceptions, entries[4].exceptions);
    EXPECT_EQ(read.Find({kShortPath, 1, true})->ringAt, kLater + 600);
    // Entry 1 now rings at kLater + 60 and its snooze at kLater + 600, so the earliest time comes
    // from the others.
    EXPECT_EQ(read.NextRing(), std::optional<TimeValue>(kLater));
}

// The schedule as the first version wrote it: no long forms.
std::string FirstVersionFile(const std::vector<AlarmEntry>& entries) {
    // Spells the old layout out without ScheduleFile::Encode, so changes to the encoder leave it
    // alone. A 12-byte header (mark, version 1, a zero, entry count) comes first, then for each
    // entry 8 bytes, its record and 8 bytes per exception, and at the end a 32-bit hash of all
    // that precedes it.
    std::string out = "VNTF";
    // StoreLE16 fixes the byte order, so the file is the same on a host of either endianness.
    auto put16 = [&](uint16_t value) {
        uint8_t bytes[2];
        StoreLE16(bytes, value);
        out.append(reinterpret_cast<const char*>(bytes), 2);
    };
    auto put32 = [&](uint32_t value) {
        uint8_t bytes[4];
        StoreLE32(bytes, value);
        out.append(reinterpret_cast<const char*>(bytes), 4);
    };
    put16(1);
    put16(0);
    put32(uint32_t(entries.size()));
    for (const AlarmEntry& entry : entries) {
        out += char(entry.snoozed ? 1 : 0);
        out += '\0';
        put16(uint16_t(entry.exceptions.size()));
        put32(entry.ringAt);
        const std::vector<uint8_t> record = entry.record.Bytes();
        out.append(reinterpret_cast<const char*>(record.data()), record.size());
        for (const AlarmRecord::Exception& exception : entry.exceptions) {
            put32(exception.removed);
            put32(exception.added);
        }
    }
    // The 32-bit FNV-1a hash: start value, then for each byte an xor followed by a multiplication,
    // wrapping at 32 bits.
    uint32_t hash = 2166136261u;
    for (const char c : out) {
        // Without the cast a byte above 0x7F would be sign-extended where char is signed, and
        // would change the upper 24 bits of the hash as well.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // Appended after the loop, so the hash does not cover itself.
    put32(hash);
    return out;
}

TEST(NotifierScheduleTest, AFileOfTheFirstVersionIsStillRead) {
    // Short paths and texts only, as this layout has no long form. Of the two exceptions one only
    // removes a time and the other only adds one, with 0 in the unused half.
    const std::vector<AlarmEntry> entries = {
        EntryOf(OneTimeAlarm(kShortPath, 1, kLater, "Dentist")),
        EntryOf(DailySeries(kShortPath, 2, kLater), {{kLater + 86400, 0}, {0, kLater + 7200}}),
        Snoozed(EntryOf(OneTimeAlarm(kShortPath, 1, kLater)), kLater + 300),
    };
    AlarmSchedule read;
    std::string error;
    ASSERT_TRUE(ScheduleFile::Decode(FirstVersionFile(entries), read, error)) << error;
    // Entry 1 and its snooze count separately, which with the series makes three.
    ASSERT_EQ(read.Size(), 3u);
    EXPECT_EQ(read.Find({kShortPath, 1, false})->record.text, "Dentist");
    EXPECT_EQ(read.Find({kShortPath, 2, false})->exceptions, entries[1].exceptions);
    EXPECT_EQ(read.Find({kShortPath, 1, true})->ringAt, kLater + 300);
}

TEST(NotifierScheduleTest, WhatFitsTheLimitIsSavedAndLoadedAndWhatPassesItIsNeither) {
    test::TempDir root;
    const ScheduleFile file(root.File("alarms.dat"));
    AlarmSchedule schedule;
    RecordId id = 1;
    // A new id each time, so each series is added and none replaces an earlier one. The many
    // exceptions make the entries large and fill the file in fewer steps.
    auto series = [&] {
        return EntryOf(DailySeries(kShortPath, id++, kLater), ManyExceptions(kLater));
    };
    // Tests the next entry before putting it, so the loop stops with the schedule as full as it
    // can be. The series that did not fit is thrown away.
    for (AlarmEntry next = series();
         FileBytes(schedule) + EntryCodec::EncodedBytes(next) <= ScheduleFile::kMaxFileBytes;
         next = series()) {
        schedule.Put(std::move(next));
    }
    std::string error;
    ASSERT_TRUE(file.Save(schedule, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(file.Path()), FileBytes(schedule));
    AlarmSchedule loaded;
    ASSERT_EQ(file.Load(loaded, error), ScheduleFile::Status::kLoaded) << error;
    EXPECT_EQ(loaded.Size(), schedule.Size());

    // One more series of the same shape as the one the loop turned down, which takes the schedule
    // past the limit.
    schedule.Put(series());
    EXPECT_FALSE(file.Save(schedule, error));
    EXPECT_NE(error.find("would pass the limit of " + std::to_string(ScheduleFile::kMaxFileBytes)),
              std::string::npos)
        << error;
    ASSERT_EQ(file.Load(loaded, error), ScheduleFile::Status::kLoaded) << "the old file stays";
    EXPECT_EQ(loaded.Size(), schedule.Size() - 1);

    // One byte too many. The content is no schedule either, so the text of the error shows that
    // the size was the reason.
    test::WriteFileBytes(file.Path(), std::string(ScheduleFile::kMaxFileBytes + 1, 'V'));
    EXPECT_EQ(file.Load(loaded, error), ScheduleFile::Status::kDamaged);
    EXPECT_NE(error.find("passes the limit"), std::string::npos) << error;
}

// A run of changes of every kind, with the state it leaves after each.
struct History {
    // Runs parallel to after: after[i] is the state once changes[0] to changes[i] are applied. A
    // replay of n changes is therefore compared with after[n - 1].
    std::vector<ScheduleChange> changes;
    std::vector<std::string> after;  // the encoded schedule after each change
};

// The order matters: the snooze belongs to the entry set first, the fifth change drops that entry,
// the sixth removes the series, and the last sets entry 1 again with a new time and text.
History MakeHistory() {
    History history;
    AlarmSchedule schedule;
    const AlarmEntry dentist = EntryOf(OneTimeAlarm(kShortPath, 1, kLater));
    const ScheduleChange changes[] = {
        ScheduleChange::Set(dentist),
        ScheduleChange::Set(EntryOf(DailySeries(kShortPath, 2, kLater), ManyExceptions(kLater))),
        ScheduleChange::Put(Snoozed(dentist, kLater + 300)),
        ScheduleChange::Set(EntryOf(OneTimeAlarm(kLongPath, 3, kLater, kLongText))),
        ScheduleChange::Drop({kShortPath, 1, false}),
        ScheduleChange::Remove(kShortPath, 2),
        ScheduleChange::Set(EntryOf(OneTimeAlarm(kShortPath, 1, kLater + 60, "Dentist, later"))),
    };
    for (const ScheduleChange& change : changes) {
        change.ApplyTo(schedule);
        history.changes.push_back(change);
        history.after.push_back(ScheduleFile::Encode(schedule));
    }
    return history;
}

std::string Encoded(const ScheduleChange& change) {
    std::string bytes;
    ScheduleJournal::Encode(change, bytes);
    return bytes;
}

// The journal at path with the history's changes, and its size after each.
std::vector<size_t> WriteJournal(const std::string& path, const History& history) {
    ScheduleJournal journal(path);
    // sizes[i] is the offset where change i ends and change i + 1 begins; the tests use it to cut
    // or damage a chosen change.
    std::vector<size_t> sizes;
    for (const ScheduleChange& change : history.changes) {
        std::string error;
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(journal.Append(Encoded(change), error)) << error;
        sizes.push_back(journal.Bytes());
    }
    return sizes;
}

TEST(NotifierJournalTest, AReplayMakesTheScheduleItsChangesMadeEvenOverOneThatHasThem) {
    test::TempDir root;
    const History history = MakeHistory();
    const std::vector<size_t> sizes = WriteJournal(root.File("alarms.journal"), history);
    EXPECT_EQ(std::filesystem::file_size(root.File("alarms.journal")), sizes.back());

    // A second journal object on the same path, so the replay depends on what is on disk and not
    // on the writer's state.
    ScheduleJournal journal(root.File("alarms.journal"));
    AlarmSchedule replayed;
    const ScheduleJournal::Replayed result = journal.Replay(replayed);
    EXPECT_EQ(result.status, ScheduleJournal::Replayed::Status::kReplayed);
    EXPECT_EQ(result.changes, history.changes.size());
    EXPECT_FALSE(result.cutShort);
    EXPECT_EQ(ScheduleFile::Encode(replayed), history.after.back());

    // A crash between writing the schedule file and removing the journal replays the
    // journal over the schedule that holds it already.
    AlarmSchedule folded;
    std::string error;
    ASSERT_TRUE(ScheduleFile::Decode(history.after.back(), folded, error)) << error;
    ScheduleJournal again(root.File("alarms.journal"));
    // Passing through older states is fine as long as the end is the same: the fifth change drops
    // the entry 1 already there, and the seventh sets it again.
    again.Replay(folded);
    EXPECT_EQ(ScheduleFile::Encode(folded), history.after.back());
}

TEST(NotifierJournalTest, ATornLastChangeIsLeftOutAndTheNextAppendWritesOverIt) {
    test::TempDir root;
    const History history = MakeHistory();
    const std::vector<size_t> sizes = WriteJournal(root.File("whole"), history);
    const std::string whole = test::ReadFileBytes(root.File("whole"));
    const size_t last = history.changes.size() - 1;
    // With seven changes last is 6, and sizes[5] is where the seventh begins.
    const size_t begin = sizes[last - 1];
    // From a single byte of the last change up to all of it but one byte, so the tear falls in
    // different parts of it.
    for (const size_t cut : {begin + 1, begin + 4, begin + 8, begin + 20, whole.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        const std::string path = root.File("torn");
        test::WriteFileBytes(path, whole.substr(0, cut));
        {
            // Lives only in this block, so the journal opened below it finds what this one left on
            // disk.
            ScheduleJournal journal(path);
            AlarmSchedule schedule;
            const ScheduleJournal::Replayed result = journal.Replay(schedule);
            EXPECT_EQ(result.status, ScheduleJournal::Replayed::Status::kReplayed);
            EXPECT_EQ(result.changes, last);
            EXPECT_TRUE(result.cutShort);
            EXPECT_EQ(ScheduleFile::Encode(schedule), history.after[last - 1]);
            std::string error;
            // Has to begin where the torn change began. Written behind the torn bytes, it would be
            // out of reach for the replay that follows.
            ASSERT_TRUE(journal.Append(Encoded(history.changes[last]), error)) << error;
        }
        ScheduleJournal journal(path);
        AlarmSchedule schedule;
        const ScheduleJournal::Replayed result = journal.Replay(schedule);
        EXPECT_EQ(result.changes, last + 1);
        EXPECT_FALSE(result.cutShort);
        EXPECT_EQ(ScheduleFile::Encode(schedule), history.after.back());
    }

    // Torn inside its header: nothing to replay, and the header is written again.
    const std::string path = root.File("header");
    test::WriteFileBytes(path, whole.substr(0, 3));
    ScheduleJournal journal(path);
    AlarmSchedule schedule;
    EXPECT_TRUE(journal.Replay(schedule).cutShort);
    std::string error;
    ASSERT_TRUE(journal.Append(Encoded(history.changes[0]), error)) << error;
    ScheduleJournal reread(path);
    EXPECT_EQ(reread.Replay(schedule).changes, 1u);
}

TEST(NotifierJournalTest, ADamagedChangeBeforeTheLastIsToldAndTheOnesBeforeItCount) {
    test::TempDir root;
    const History history = MakeHistory();
    const std::vector<size_t> sizes = WriteJournal(root.File("alarms.journal"), history);
    std::string bytes = test::ReadFileBytes(root.File("alarms.journal"));
    // Flips one bit 12 bytes past the end of the second change and leaves all lengths in the file
    // as they were. Whole changes follow, which is why the replay reports damage here and not a
    // torn end.
    bytes[sizes[1] + 12] ^= 0x20;  // inside the third change
    test::WriteFileBytes(root.File("alarms.journal"), bytes);
    ScheduleJournal journal(root.File("alarms.journal"));
    AlarmSchedule schedule;
    const ScheduleJournal::Replayed result = journal.Replay(schedule);
    EXPECT_EQ(result.status, ScheduleJournal::Replayed::Status::kDamaged);
    EXPECT_EQ(result.changes, 2u);
    EXPECT_EQ(result.error, "change 3 is damaged");
    // The two changes before the damage stay applied; changes are numbered from 1 in the error,
    // while after counts from 0.
    EXPECT_EQ(ScheduleFile::Encode(schedule), history.after[1]);
}

TEST(NotifierJournalTest, AnAppendThatFailsHalfWayLeavesNothingOfItBehind) {
    test::TempDir root;
    const History history = MakeHistory();
    const std::string path = root.File("alarms.journal");
    ScheduleJournal journal(path);
    std::string error;
    ASSERT_TRUE(journal.Append(Encoded(history.changes[0]), error)) << error;
    // The file may grow only a little: the series with its exceptions is cut inside.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error instead.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down, so it can be raised again without privileges. The next change
    // gets room for 1000 bytes.
    small.rlim_cur = journal.Bytes() + 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked further down, because the limit holds for the whole process
    // and has to be lifted before anything else is written.
    const bool appended = journal.Append(Encoded(history.changes[1]), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(appended);
    EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
    // The part that did fit is gone from the file again, and the journal's own size agrees with
    // the disk.
    EXPECT_EQ(std::filesystem::file_size(path), journal.Bytes());

    // Would be unreadable if remains of the failed change lay before it. The replay finds two
    // changes, the first and this snooze, and no series.
    ASSERT_TRUE(journal.Append(Encoded(history.changes[2]), error)) << error;
    ScheduleJournal reread(path);
    AlarmSchedule schedule;
    const ScheduleJournal::Replayed result = reread.Replay(schedule);
    EXPECT_EQ(result.changes, 2u);
    EXPECT_FALSE(result.cutShort);
    EXPECT_NE(schedule.Find({kShortPath, 1, true}), nullptr);
    EXPECT_EQ(schedule.Find({kShortPath, 2, false}), nullptr);
}

}  // namespace
}  // namespace vel::notify
