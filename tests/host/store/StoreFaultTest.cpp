/*
 * Runs the store on a file system layer that fails on demand and checks what is left in the file.
 * Each test arms a fault at step n, does its work, notes whether the fault fired and disarms it; n
 * grows until a run ends without the fault firing, which means the work has fewer steps than n.
 * The set of committed texts is carried from one step to the next, so a loss caused at an early
 * step still shows at a later one. Each test runs once for every fault in the list at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "FaultVfs.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "store/StoreTestHooks.h"
#include "velcore/ErrorCodes.h"

namespace vel::test {
namespace {

using Fault = FaultVfs::Fault;

// A set drops duplicates, so the tests put the step number into each text to keep the texts of
// different steps apart.
std::set<std::string> TextSet(HostDatabaseFile& store) {
    const std::vector<std::string> texts = Texts(AllRecords(store));
    return {texts.begin(), texts.end()};
}

struct FaultCase {
    const char* name;
    Fault fault;
    int16_t expected;
};

// Test listings show the case's name rather than its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// Fails every step of a commit in turn (each write, or each sync, from the nth on)
// and shows that the failure is reported, that nothing committed before is lost, and
// that the file still opens.
class StoreFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    // The faulty layer is installed and named before the first store is created, so the stores of
    // the test go through it. The record "before" is committed while no fault is armed and must
    // survive every later failure.
    void SetUp() override {
        FaultVfs::Install();
        StoreTestHooks::SetVfsName(FaultVfs::kName);
        path = dir.File("faults.CL");
        ASSERT_EQ(TestStore(path).StoreCreate(), 0);
        TestStore store(path);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        AddRecord(store, "before", {1, 0, 0, 0});
        committed.insert("before");
    }
    // Both settings are static and outlive the fixture, so they are undone here for the tests that
    // follow.
    void TearDown() override {
        FaultVfs::Disarm();
        StoreTestHooks::SetVfsName(nullptr);
    }

    // After a failure: the file opens, holds everything committed, and at most the
    // changes that failed (a failed sync may still have reached the disk).
    void ExpectIntact(const std::set<std::string>& failed) {
        // The caller's store must be closed by now, as a second open for writing in the same
        // process is refused. That is why the tests keep the failing store in an inner block.
        TestStore store(path);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        const std::set<std::string> texts = TextSet(store);
        for (const std::string& text : committed) {
            EXPECT_TRUE(texts.count(text)) << "lost " << text;
        }
        for (const std::string& text : texts) {
            const bool known = committed.count(text) || failed.count(text);
            EXPECT_TRUE(known) << "unexpected " << text;
            if (GetParam().fault != Fault::kSyncError) {
                EXPECT_FALSE(failed.count(text)) << "a failed write left " << text;
            }
        }
        // Whatever is there counts as committed from now on.
        committed.insert(texts.begin(), texts.end());
    }

    TempDir dir;
    std::string path;
    std::set<std::string> committed;
};

TEST_P(StoreFaults, ACommitFailingAtAnyStepLosesNothing) {
    int steps = 0;
    // The limit of 200 is only a stop for the loop; the normal way out is the break when the fault
    // no longer fires.
    for (int nth = 1; nth < 200; ++nth) {
        SCOPED_TRACE("step " + std::to_string(nth));
        const std::string text = "commit " + std::to_string(nth);
        {
            TestStore store(path);
            ASSERT_EQ(store.OpenDatabaseFile(), 0);
            // The record is made by hand instead of with AddRecord, so that the test still holds
            // it after the failed commit and can commit the same object again.
            RecordPtr record = store.NewRecord();
            RecordAccessor(record).SetFieldText(kTextTag, text);
            // Arming comes after the field is set, so that only the steps of the commit itself are
            // counted.
            FaultVfs::Arm(GetParam().fault, nth);
            const int16_t raised = RaisedBy([&] { store.CommitRecord(*record); });
            const bool fired = FaultVfs::Fired();
            FaultVfs::Disarm();
            if (!fired) {
                EXPECT_EQ(raised, 0);
                committed.insert(text);
                break;
            }
            ++steps;
            EXPECT_EQ(raised, GetParam().expected);
            // An id of 0 marks a record not yet in the store. A failed commit must leave it so,
            // for the second commit to add it as new.
            EXPECT_EQ(record->Id(), 0u);
            // The same store carries on once the disk works again.
            store.CommitRecord(*record);
            EXPECT_NE(record->Id(), 0u);
            committed.insert(text);
        }
        // Nothing counts as failed here, because the repeated commit has put this step's text
        // among the committed ones.
        ExpectIntact({});
    }
    RecordProperty("failed_steps", steps);
    // Without this check the test would also pass if the fault never fired and the loop ended at
    // its first turn.
    EXPECT_GT(steps, 1);
}

TEST_P(StoreFaults, AnUpdateFailingAtAnyStepIsKeptWholeOrNotAtAll) {
    int steps = 0;
    for (int nth = 1; nth < 200; ++nth) {
        SCOPED_TRACE("step " + std::to_string(nth));
        std::set<std::string> batch;
        int16_t status = 0;
        bool fired = false;
        {
            TestStore store(path);
            ASSERT_EQ(store.OpenDatabaseFile(), 0);
            // Armed before BeginUpdate, so that the beginning, every added record and the end are
            // all among the steps that can fail.
            FaultVfs::Arm(GetParam().fault, nth);
            status = store.BeginUpdate();
            for (int i = 0; i < 30 && status == 0; ++i) {
                const std::string text = "update " + std::to_string(nth) + "." + std::to_string(i);
                // The text is noted before the record is added, so the batch includes the one
                // whose adding failed. If the sixth fails, batch holds six texts, and finding only
                // the first five counts as a cut update.
                batch.insert(text);
                status = RaisedBy([&] { AddRecord(store, text, {uint8_t(i), 0, 0, 0}); });
            }
            // After a failed step EndUpdate is not called; the store is closed with the update
            // still open, and the open part must not turn up in the file.
            if (status == 0) {
                status = store.EndUpdate();
            }
            fired = FaultVfs::Fired();
            FaultVfs::Disarm();
        }
        if (!fired) {
            EXPECT_EQ(status, 0);
            committed.insert(batch.begin(), batch.end());
            break;
        }
        ++steps;
        EXPECT_EQ(status, GetParam().expected);
        ExpectIntact(batch);
        TestStore store(path);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        const std::set<std::string> texts = TextSet(store);
        size_t kept = 0;
        for (const std::string& text : batch) {
            kept += texts.count(text);
        }
        EXPECT_TRUE(kept == 0 || kept == batch.size()) << kept << " of the update kept";
    }
    RecordProperty("failed_steps", steps);
    EXPECT_GT(steps, 1);
}

// An update of many new records builds its indexes at its commit: a failure there,
// or anywhere before, keeps the whole update or none of it, and the indexes.
TEST_P(StoreFaults, ALargeUpdateFailingAtItsStepsIsKeptWholeOrNotAtAll) {
    // Counted before any failure, as the number of indexes that must be there again after each
    // step, whether the update failed or not.
    const int64_t indexes =
        RawInt(path, "SELECT count(*) FROM sqlite_schema WHERE type = 'index'");
    int steps = 0;
    // A large commit has many steps: every few of them is failed in turn.
    for (int nth = 1;; nth += 1 + nth / 2) {
        // The steps tried are 1, 2, 4, 7, 11, 17 and so on, each gap about half the step. There is
        // no upper limit: the loop ends at the first step beyond the last one of the update.
        SCOPED_TRACE("step " + std::to_string(nth));
        std::set<std::string> batch;
        int16_t status = 0;
        bool fired = false;
        {
            TestStore store(path);
            ASSERT_EQ(store.OpenDatabaseFile(), 0);
            FaultVfs::Arm(GetParam().fault, nth);
            status = store.BeginUpdate();
            for (int i = 0; i < 2500 && status == 0; ++i) {
                const std::string text = "large " + std::to_string(nth) + "." + std::to_string(i);
                batch.insert(text);
                // The key has only one varying byte, so keys repeat from i = 256 on and the
                // rebuilt indexes must cope with equal keys.
                status = RaisedBy([&] { AddRecord(store, text, {uint8_t(i), 0, 0, 0}); });
            }
            if (status == 0) {
                status = store.EndUpdate();
            }
            fired = FaultVfs::Fired();
            FaultVfs::Disarm();
        }
        EXPECT_EQ(RawInt(path, "SELECT count(*) FROM sqlite_schema WHERE type = 'index'"), indexes);
        if (!fired) {
            EXPECT_EQ(status, 0);
            committed.insert(batch.begin(), batch.end());
            break;
        }
        ++steps;
        EXPECT_EQ(status, GetParam().expected);
        ExpectIntact(batch);
        TestStore store(path);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        const std::set<std::string> texts = TextSet(store);
        size_t kept = 0;
        for (const std::string& text : batch) {
            kept += texts.count(text);
        }
        EXPECT_TRUE(kept == 0 || kept == batch.size()) << kept << " of the update kept";
    }
    RecordProperty("failed_steps", steps);
    EXPECT_GT(steps, 1);
}

TEST_P(StoreFaults, AFailedSettingsBlockWriteKeepsTheOldBlock) {
    {
        TestStore store(path);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        ASSERT_EQ(store.WriteFileBlock(0, "old"), 0);
        // The old block is written before arming, and the fault then acts from the first write or
        // sync on. Unlike ExpectIntact, this test makes no exception for a failed sync: the old
        // block must be read back for each fault.
        FaultVfs::Arm(GetParam().fault, 1);
        EXPECT_EQ(store.WriteFileBlock(0, "new"), GetParam().expected);
        FaultVfs::Disarm();
    }
    TestStore store(path);
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    std::string block;
    ASSERT_EQ(store.ReadFileBlock(0, block), 0);
    EXPECT_EQ(block, "old");
}

// A full disk has an error code of its own, while failed writes and failed syncs are both reported
// as kErrIo. The names become part of the test names, where only letters, digits and underscores
// are allowed.
INSTANTIATE_TEST_SUITE_P(Faults, StoreFaults,
                         ::testing::Values(FaultCase{"DiskFull", Fault::kDiskFull, kErrDiskFull},
                                           FaultCase{"WriteError", Fault::kWriteError, kErrIo},
                                           FaultCase{"SyncError", Fault::kSyncError, kErrIo}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vel::test
