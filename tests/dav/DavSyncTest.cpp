// Two record files bound to one collection on a Radicale server on this machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "TempDir.h"
#include "TextConverter.h"
#include "velcore/Clock.h"
#include "velcore/dav/DavClient.h"
#include "velcore/dav/DavSync.h"

namespace vel::test {
namespace {

using dav::DavAccount;
using dav::DavClient;
using dav::DavCollection;
using dav::DavError;
using dav::DavFailure;
using dav::DavKind;
using dav::DavSync;
using dav::DavSyncReport;

class DavSyncTest : public ::testing::TestWithParam<bool> {
protected:
    // Before the fixture's client is made.
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        if (!RadicaleServer::Installed()) {
            GTEST_SKIP() << "radicale is not installed";
        }
        PinClock(kFirstValidTime + 3'600'000'000u);
        ASSERT_TRUE(server_.Running());
        collection_.url = server_.CollectionUrl("work");
        collection_.kind = DavKind::kCalendar;
        collection_.syncTokens = GetParam();
        ASSERT_FALSE(client_.MakeCollection(collection_.url, DavKind::kCalendar, "Work")) << "collection";
        a_ = OpenRecordFile(dir_.File("a.CL"));
        b_ = OpenRecordFile(dir_.File("b.CL"));
        ASSERT_TRUE(a_ && b_);
        ASSERT_EQ(DavSync(*a_, client_, converter_).Bind(collection_), 0);
        ASSERT_EQ(DavSync(*b_, client_, converter_).Bind(collection_), 0);
    }
    void TearDown() override { UseSystemClock(); }

    DavError Sync(HostDatabaseFile& store, DavSyncReport* report = nullptr) {
        DavSyncReport local;
        AdvanceClock(10);
        return DavSync(store, client_, converter_).Run(report ? *report : local);
    }
    // Both synchronized, the first once more, so that both hold everything.
    void SyncBoth() {
        ASSERT_FALSE(Sync(*a_));
        ASSERT_FALSE(Sync(*b_));
        ASSERT_FALSE(Sync(*a_));
    }
    size_t OnServer() {
        std::vector<dav::DavResource> all;
        EXPECT_FALSE(client_.ListResources(collection_.url, all));
        return all.size();
    }

    RadicaleServer server_;
    DavClient client_{DavAccount{server_.Url(), RadicaleServer::kUser, RadicaleServer::kPassword}};
    TextConverter converter_;
    DavCollection collection_;
    TempDir dir_;
    std::unique_ptr<HostDatabaseFile> a_;
    std::unique_ptr<HostDatabaseFile> b_;
};

using Texts = std::vector<std::string>;

TEST_P(DavSyncTest, FirstSyncCarriesRecordsUpAndDown) {
    AddText(*a_, "from a 1");
    AddText(*a_, "from a 2");
    AddText(*b_, "from b");
    DavSyncReport report;
    ASSERT_FALSE(Sync(*a_, &report));
    EXPECT_EQ(report.toServer, 2u);
    report = {};
    ASSERT_FALSE(Sync(*b_, &report));
    EXPECT_EQ(report.fromServer, 2u);
    ASSERT_FALSE(Sync(*a_));
    const Texts all = {"from a 1", "from a 2", "from b"};
    EXPECT_EQ(TextsOf(*a_), all);
    EXPECT_EQ(TextsOf(*b_), all);
    EXPECT_EQ(OnServer(), 3u);
    // Nothing left to do: a second run writes nothing anywhere.
    report = {};
    ASSERT_FALSE(Sync(*a_, &report));
    EXPECT_EQ(report.toServer + report.fromServer + report.removed, 0u);
}

TEST_P(DavSyncTest, EditsOfDifferentRecordsOnEachSideBothTravel) {
    AddText(*a_, "one");
    AddText(*a_, "two");
    SyncBoth();
    ASSERT_TRUE(EditText(*a_, "one", "one edited in a"));
    ASSERT_TRUE(EditText(*b_, "two", "two edited in b"));
    SyncBoth();
    const Texts all = {"one edited in a", "two edited in b"};
    EXPECT_EQ(TextsOf(*a_), all);
    EXPECT_EQ(TextsOf(*b_), all);
    EXPECT_EQ(OnServer(), 2u);
}

TEST_P(DavSyncTest, SameRecordEditedOnBothSidesKeepsTheLaterAndACopy) {
    AddText(*a_, "note");
    SyncBoth();
    // b changes it later than a, but a reaches the server last: b's change still wins.
    ASSERT_TRUE(EditText(*a_, "note", "earlier in a"));
    AdvanceClock(60);
    ASSERT_TRUE(EditText(*b_, "note", "later in b"));
    ASSERT_FALSE(Sync(*b_));
    DavSyncReport report;
    ASSERT_FALSE(Sync(*a_, &report));
    EXPECT_EQ(report.conflicts, 1u);
    ASSERT_FALSE(Sync(*b_));
    const Texts all = {"Conflict copy: earlier in a", "later in b"};
    EXPECT_EQ(TextsOf(*a_), all);
    EXPECT_EQ(TextsOf(*b_), all);
    EXPECT_EQ(OnServer(), 2u);
}

TEST_P(DavSyncTest, TheLaterEditWinsWhicheverSideSyncsFirst) {
    AddText(*a_, "note");
    SyncBoth();
    ASSERT_TRUE(EditText(*b_, "note", "earlier in b"));
    AdvanceClock(60);
    ASSERT_TRUE(EditText(*a_, "note", "later in a"));
    ASSERT_FALSE(Sync(*b_));
    ASSERT_FALSE(Sync(*a_));
    ASSERT_FALSE(Sync(*b_));
    const Texts all = {"Conflict copy: earlier in b", "later in a"};
    EXPECT_EQ(TextsOf(*a_), all);
    EXPECT_EQ(TextsOf(*b_), all);
}

TEST_P(DavSyncTest, AnEditSurvivesADeletionOnTheOtherSide) {
    AddText(*a_, "kept by a");
    AddText(*a_, "kept by b");
    SyncBoth();
    // Deleted where the server learns first, edited where it learns last, and the
    // other way round.
    ASSERT_TRUE(RemoveText(*b_, "kept by a"));
    ASSERT_TRUE(EditText(*a_, "kept by a", "edited in a"));
    ASSERT_TRUE(EditText(*b_, "kept by b", "edited in b"));
    ASSERT_TRUE(RemoveText(*a_, "kept by b"));
    SyncBoth();
    ASSERT_FALSE(Sync(*b_));
    const Texts all = {"edited in a", "edited in b"};
    EXPECT_EQ(TextsOf(*a_), all);
    EXPECT_EQ(TextsOf(*b_), all);
    EXPECT_EQ(OnServer(), 2u);
}

TEST_P(DavSyncTest, ADeletionOfAnUnchangedRecordTravels) {
    AddText(*a_, "goes");
    AddText(*a_, "stays");
    SyncBoth();
    ASSERT_TRUE(RemoveText(*b_, "goes"));
    SyncBoth();
    EXPECT_EQ(TextsOf(*a_), Texts{"stays"});
    EXPECT_EQ(TextsOf(*b_), Texts{"stays"});
    EXPECT_EQ(OnServer(), 1u);
}

TEST_P(DavSyncTest, AWrongPasswordIsToldAndChangesNothing) {
    AddText(*a_, "private");
    DavClient wrong(DavAccount{server_.Url(), RadicaleServer::kUser, "not the password"});
    DavSyncReport report;
    const DavError error = DavSync(*a_, wrong, converter_).Run(report);
    EXPECT_EQ(error.failure, DavFailure::kAuthentication);
    EXPECT_NE(error.message.find("refused the user name \"alice\""), std::string::npos) << error.message;
    EXPECT_EQ(error.message.find("not the password"), std::string::npos) << "the password is never shown";
    EXPECT_EQ(TextsOf(*a_), Texts{"private"});
    EXPECT_EQ(OnServer(), 0u);
    // The right password later finds everything still to do.
    ASSERT_FALSE(Sync(*a_, &report));
    EXPECT_EQ(report.toServer, 1u);
}

TEST_P(DavSyncTest, AServerThatStopsMidSyncLosesAndDoublesNothing) {
    for (int i = 0; i < 40; ++i) {
        AddText(*a_, "record " + std::to_string(i));
    }
    ASSERT_FALSE(Sync(*a_));
    for (int i = 0; i < 40; i += 2) {
        ASSERT_TRUE(EditText(*a_, "record " + std::to_string(i), "edited " + std::to_string(i)));
    }
    for (int i = 40; i < 60; ++i) {
        AddText(*a_, "record " + std::to_string(i));
    }
    ASSERT_TRUE(RemoveText(*a_, "record 1"));
    // The server goes away part of the way through the writes.
    DavClient client(DavAccount{server_.Url(), RadicaleServer::kUser, RadicaleServer::kPassword});
    client.SetTimeout(5);
    DavSyncReport report;
    const DavError error = DavSync(*a_, client, converter_).Run(report, [&](size_t n, size_t) {
        if (n == 15) {
            server_.Stop();
        }
        return true;
    });
    EXPECT_EQ(error.failure, DavFailure::kUnreachable) << error.message;
    EXPECT_NE(error.message.find("cannot be reached"), std::string::npos) << error.message;
    EXPECT_GT(report.toServer, 0u);
    ASSERT_TRUE(server_.Start());
    const Texts before = TextsOf(*a_);
    ASSERT_FALSE(Sync(*a_));
    EXPECT_EQ(TextsOf(*a_), before);
    ASSERT_FALSE(Sync(*b_));
    EXPECT_EQ(TextsOf(*b_), before);
    EXPECT_EQ(OnServer(), before.size());
}

// A run looks only at what changed since the last run that left nothing undone; one
// cancelled before its writes, or one whose write the server refused, leaves them all
// to the next, whatever runs of nothing came between.
TEST_P(DavSyncTest, ChangesLeftByACancelledOrRefusedRunGoWithALaterOne) {
    for (const char* text : {"one", "two", "three", "four"}) {
        AddText(*a_, text);
    }
    SyncBoth();
    ASSERT_TRUE(EditText(*a_, "one", "one edited"));
    ASSERT_TRUE(EditText(*a_, "two", "two edited"));
    ASSERT_TRUE(RemoveText(*a_, "three"));
    DavSyncReport report;
    // Cancelled at its first write, once the server's changes are in.
    EXPECT_EQ(DavSync(*a_, client_, converter_)
                  .Run(report, [](size_t n, size_t) { return n < 3; })
                  .failure,
              DavFailure::kCancelled);
    EXPECT_EQ(report.toServer + report.removed, 0u);
    // b changes "four" on the server while a's write of it waits: a's write is refused.
    ASSERT_FALSE(Sync(*b_));
    ASSERT_TRUE(EditText(*a_, "four", "four in a"));
    report = {};
    ASSERT_FALSE(DavSync(*a_, client_, converter_).Run(report, [&](size_t n, size_t) {
        if (n == 3) {
            AdvanceClock(60);
            EXPECT_TRUE(EditText(*b_, "four", "four in b"));
            EXPECT_FALSE(Sync(*b_));
        }
        return true;
    }));
    EXPECT_EQ(report.postponed, 1u);
    EXPECT_EQ(report.toServer + report.removed, 3u);
    report = {};
    ASSERT_FALSE(Sync(*a_, &report));
    EXPECT_EQ(report.conflicts, 1u);
    ASSERT_FALSE(Sync(*b_));
    // b's change is the later one.
    const Texts all = {"Conflict copy: four in a", "four in b", "one edited", "two edited"};
    EXPECT_EQ(TextsOf(*a_), all);
    EXPECT_EQ(TextsOf(*b_), all);
    EXPECT_EQ(OnServer(), all.size());
}

TEST_P(DavSyncTest, WritesThatReachedTheServerUnnotedAreNotDoubled) {
    AddText(*a_, "written once");
    AddText(*a_, "written twice");
    // The file as it was before a run whose notes of its writes never committed (a
    // crash): the next run finds the resources by their contents.
    a_->CloseDatabaseFile();
    WriteFileBytes(dir_.File("before.CL"), ReadFileBytes(dir_.File("a.CL")));
    ASSERT_EQ(a_->OpenDatabaseFile(), 0);
    ASSERT_FALSE(Sync(*a_));
    a_ = OpenRecordFile(dir_.File("before.CL"));
    ASSERT_TRUE(a_);
    AddText(*a_, "written after");
    ASSERT_FALSE(Sync(*a_));
    ASSERT_FALSE(Sync(*b_));
    const Texts all = {"written after", "written once", "written twice"};
    EXPECT_EQ(TextsOf(*a_), all);
    EXPECT_EQ(TextsOf(*b_), all);
    EXPECT_EQ(OnServer(), 3u);
}

// Random edits, additions and deletions on both sides, each side synchronizing at
// random: after every run a change made there since its last run is still there (as
// itself or as a conflict copy), and at the end both hold the same records, once.
TEST_P(DavSyncTest, RandomTwoSidedEditsLoseAndDoubleNothing) {
    std::mt19937 random(20260101u + (GetParam() ? 1 : 0));
    HostDatabaseFile* sides[2] = {a_.get(), b_.get()};
    std::set<std::string> pending[2];  // texts written on a side since its last run
    int written = 0;
    for (int round = 0; round < 300; ++round) {
        const int side = int(random() % 2);
        HostDatabaseFile& store = *sides[side];
        const Texts texts = TextsOf(store);
        const int action = int(random() % 10);
        const std::string fresh = "r" + std::to_string(round) + " w" + std::to_string(++written) +
                                  (side == 0 ? " a" : " b");
        if (action < 3 || texts.empty()) {
            AddText(store, fresh);
            pending[side].insert(fresh);
        } else if (action < 6) {
            const std::string& old = texts[random() % texts.size()];
            ASSERT_TRUE(EditText(store, old, fresh));
            pending[side].erase(old);
            pending[side].insert(fresh);
        } else if (action < 7) {
            const std::string old = texts[random() % texts.size()];
            ASSERT_TRUE(RemoveText(store, old));
            pending[side].erase(old);
        } else {
            ASSERT_FALSE(Sync(store)) << "round " << round;
            const Texts after = TextsOf(store);
            for (const std::string& text : pending[side]) {
                const bool kept = std::any_of(after.begin(), after.end(), [&](const std::string& t) {
                    return t == text || t == "Conflict copy: " + text;
                });
                EXPECT_TRUE(kept) << "round " << round << ": lost \"" << text << "\"";
            }
            pending[side].clear();
        }
        AdvanceClock(1);
    }
    SyncBoth();
    ASSERT_FALSE(Sync(*b_));
    const Texts inA = TextsOf(*a_);
    EXPECT_EQ(inA, TextsOf(*b_));
    EXPECT_EQ(std::set<std::string>(inA.begin(), inA.end()).size(), inA.size()) << "a record is doubled";
    EXPECT_EQ(OnServer(), inA.size());
}

INSTANTIATE_TEST_SUITE_P(Listing, DavSyncTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("SyncTokens") : std::string("ETags");
                         });

}  // namespace
}  // namespace vel::test
