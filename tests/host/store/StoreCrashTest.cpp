/*
 * Checks that commits survive the sudden death of the writing process. A forked child opens the
 * store and commits in a loop, sending a Report down a pipe after each commit that returned; the
 * parent kills it once enough have arrived, then opens the same file and compares it with the
 * reports. The order matters: since a report is sent only after its commit, whatever was reported
 * must be found again. SetUp creates the file through a temporary store, so no store of the test's
 * own is open at the fork.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "StoreTestSupport.h"
#include "TempDir.h"
#include "velcore/ErrorCodes.h"

namespace vel::test {
namespace {

struct Report {
    uint32_t id;
    uint32_t number;
};

// Forks a child that runs work with the write end of a pipe, reads reports until
// wanted have arrived, kills the child with SIGKILL and returns every report it sent.
std::vector<Report> KillAfter(size_t wanted, const std::function<void(int)>& work) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        work(fds[1]);
        _exit(0);
    }
    // The parent gives up its own write end, or the read below would never see the end of the pipe
    // after the child has died.
    close(fds[1]);
    std::vector<Report> reports;
    Report report;
    bool killed = false;
    // Reading goes on after the kill, because reports still in the pipe stand for commits that
    // returned too. The loop ends when the pipe is empty and its last writer is gone.
    while (read(fds[0], &report, sizeof report) == sizeof report) {
        reports.push_back(report);
        if (!killed && reports.size() >= wanted) {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";
    return reports;
}

void Send(int fd, uint32_t id, uint32_t number) {
    const Report report{id, number};
    (void)!write(fd, &report, sizeof report);
}

std::string ItemText(uint32_t batch, uint32_t item) {
    return "batch " + std::to_string(batch) + " item " + std::to_string(item);
}

class Crash : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.File("crash.CL");
        ASSERT_EQ(TestStore(path).StoreCreate(), 0);
    }
    TempDir dir;
    std::string path;
};

TEST_F(Crash, AKilledProcessLosesNoRecordWhoseCommitReturned) {
    const std::vector<Report> reports = KillAfter(400, [&](int out) {
        TestStore store(path);
        if (store.OpenDatabaseFile() != 0) {
            return;
        }
        // The bound lies far above the 400 reports waited for, so the child is still committing
        // when it is killed.
        for (uint32_t i = 0; i < 1000000; ++i) {
            // The key begins with the low 16 bits of i, high byte first: i = 300 gives {1, 44, 0,
            // 0}.
            RecordPtr record =
                AddRecord(store, ItemText(0, i), {uint8_t(i >> 8), uint8_t(i), 0, 0});
            Send(out, record->Id(), i);
        }
    });
    ASSERT_GE(reports.size(), 400u);

    TestStore store(path);
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    // There may be more records than reports, since the kill can fall between a commit and its
    // Send.
    EXPECT_GE(store.RecordCount(), reports.size());
    for (const Report& report : reports) {
        RecordPtr record = store.FindRecordById(report.id);
        ASSERT_TRUE(record) << "record " << report.id << " was lost";
        EXPECT_EQ(TextOf(record), ItemText(0, report.number));
    }
    RecordList keyed;
    ASSERT_EQ(store.QueryRange(Bytes{0}, Bytes{0xFF}, 1, keyed), 0);
    EXPECT_EQ(keyed.size(), store.RecordCount());
}

TEST_F(Crash, AKilledProcessKeepsAnUpdateWholeOrNotAtAll) {
    constexpr uint32_t kBatch = 40;
    const std::vector<Report> reports = KillAfter(25, [&](int out) {
        TestStore store(path);
        if (store.OpenDatabaseFile() != 0) {
            return;
        }
        for (uint32_t batch = 0; batch < 100000; ++batch) {
            if (store.BeginUpdate() != 0) {
                return;
            }
            for (uint32_t item = 0; item < kBatch; ++item) {
                AddRecord(store, ItemText(batch, item));
            }
            if (store.EndUpdate() != 0) {
                return;
            }
            // Only the batch number is checked later, so the id is sent as 0.
            Send(out, 0, batch);
        }
    });

    TestStore store(path);
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    std::map<uint32_t, std::set<uint32_t>> found;
    for (const RecordPtr& record : AllRecords(store)) {
        uint32_t batch = 0;
        uint32_t item = 0;
        ASSERT_EQ(std::sscanf(TextOf(record).c_str(), "batch %u item %u", &batch, &item), 2);
        found[batch].insert(item);
    }
    // Looking up a batch that is missing altogether creates an empty set, so it fails here with
    // size 0 instead of being passed over.
    for (const Report& report : reports) {
        EXPECT_EQ(found[report.number].size(), kBatch) << "batch " << report.number;
    }
    // This also covers batches that were never reported: the one under way at the kill must be
    // absent or have all 40 items.
    for (const auto& [batch, items] : found) {
        EXPECT_EQ(items.size(), kBatch) << "batch " << batch << " was cut";
    }
}

}  // namespace
}  // namespace vel::test
