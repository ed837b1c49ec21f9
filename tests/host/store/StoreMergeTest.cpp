/*
 * Checks the merging of two stores, after which both must hold the same records. The clock is
 * pinned and moved by hand, so each test decides which of two changes is the later one. Results
 * are compared as sorted texts, so the order of records within a file plays no part. The status
 * describes what the merge met: kErrSyncNeverSynced and kErrSyncConflict come with a completed
 * merge, while a refused or cancelled one changes nothing. The last two tests compare many random
 * rounds with a model and kill merges midway.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>

#include "StoreTestSupport.h"
#include "StressRounds.h"
#include "TempDir.h"
#include "velcore/Clock.h"
#include "velcore/ErrorCodes.h"
#include "velcore/StoreSync.h"

namespace vel::test {
namespace {

std::vector<std::string> SortedTexts(HostDatabaseFile& store) {
    std::vector<std::string> texts = Texts(AllRecords(store));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Commits through the record's own store, so the same call serves records of a and of b.
void SetText(const RecordPtr& record, const std::string& text) {
    RecordAccessor(record).SetFieldText(kTextTag, text);
    record->Store()->CommitRecord(*record);
}

class Merge : public ::testing::Test {
protected:
    void SetUp() override {
        // Pinned before the stores are created, so that no change in a test carries the system's
        // time.
        PinClock(3'000'000'000u);
        ASSERT_EQ(TestStore(dir.File("a.TST")).StoreCreate(), 0);
        ASSERT_EQ(TestStore(dir.File("b.TST")).StoreCreate(), 0);
        ASSERT_EQ(a.OpenDatabaseFile(), 0);
        ASSERT_EQ(b.OpenDatabaseFile(), 0);
    }
    // The clock is shared by the whole process and would otherwise stay pinned for later tests.
    void TearDown() override { UseSystemClock(); }

    TempDir dir;
    // The stores take their paths from dir, which therefore has to be declared before them; in the
    // reverse order of destruction they also close before it goes.
    TestStore a{dir.File("a.TST")};
    TestStore b{dir.File("b.TST")};
};

TEST_F(Merge, AFirstMergeJoinsBothAndASecondChangesNothing) {
    AddRecord(a, "only in a");
    AddRecord(b, "only in b");
    EXPECT_EQ(MergeStores(a, b), kErrSyncNeverSynced);
    EXPECT_EQ(SortedTexts(a), (std::vector<std::string>{"only in a", "only in b"}));
    EXPECT_EQ(SortedTexts(b), SortedTexts(a));
    // The stamp is read from each file before the second merge. That it is the same afterwards is
    // the test's sign that the second merge wrote nothing.
    const int64_t stampA = RawInt(a.Path(), "SELECT value FROM store_info WHERE name = 'stamp'");
    const int64_t stampB = RawInt(b.Path(), "SELECT value FROM store_info WHERE name = 'stamp'");
    EXPECT_EQ(MergeStores(a, b), kNoError);
    EXPECT_EQ(RawInt(a.Path(), "SELECT value FROM store_info WHERE name = 'stamp'"), stampA);
    EXPECT_EQ(RawInt(b.Path(), "SELECT value FROM store_info WHERE name = 'stamp'"), stampB);
}

TEST_F(Merge, TheLaterOfTwoChangesWinsAndTheEarlierStaysAsACopy) {
    const RecordPtr record = AddRecord(a, "lunch");
    ASSERT_EQ(MergeStores(a, b), kErrSyncNeverSynced);
    SetText(record, "lunch at noon");
    // Makes the edit in b the later one, so "lunch at one" has to win and the text from a becomes
    // the copy.
    AdvanceClock(60);
    SetText(AllRecords(b).front(), "lunch at one");
    EXPECT_EQ(MergeStores(a, b), kErrSyncConflict);
    const std::vector<std::string> both{"Conflict copy: lunch at noon", "lunch at one"};
    EXPECT_EQ(SortedTexts(a), both);
    EXPECT_EQ(SortedTexts(b), both);
    // The conflict is settled by the first merge: a further one reports none and makes no second
    // copy.
    EXPECT_EQ(MergeStores(a, b), kNoError);
    EXPECT_EQ(SortedTexts(a), both);
}

TEST_F(Merge, ADeletionMeetsAChangeAndTheRecordComesBack) {
    const RecordPtr kept = AddRecord(a, "kept");
    const RecordPtr gone = AddRecord(a, "gone");
    ASSERT_EQ(MergeStores(a, b), kErrSyncNeverSynced);
    a.DeleteRecord(*kept);
    // The order of the records in b is not taken for granted, so the one to change is picked by
    // its text. The clock has not moved since the deletion, so the change wins without being
    // later.
    SetText(Texts(AllRecords(b))[0] == "kept" ? AllRecords(b)[0] : AllRecords(b)[1], "kept, changed");
    a.DeleteRecord(*gone);
    EXPECT_EQ(MergeStores(a, b), kNoError);
    EXPECT_EQ(SortedTexts(a), std::vector<std::string>{"kept, changed"});
    EXPECT_EQ(SortedTexts(b), std::vector<std::string>{"kept, changed"});
}

TEST_F(Merge, AFileOfAnotherKindOrItselfIsRefusedAndNothingChanges) {
    AddRecord(a, "mine");
    // A store merged with its own file is refused as a bad argument, before the question of who
    // may open it comes up.
    EXPECT_EQ(MergeStoreFile(a, a.Path()), kErrBadArgument);
    ASSERT_EQ(TestStore(dir.File("other.NM"), MakeKindCode("VNAM")).StoreCreate(), 0);
    EXPECT_EQ(MergeStoreFile(a, dir.File("other.NM")), kErrWrongKind);
    EXPECT_EQ(MergeStoreFile(a, dir.File("missing.TST")), kErrFileNotFound);
    EXPECT_EQ(SortedTexts(a), std::vector<std::string>{"mine"});
}

TEST_F(Merge, ACancelChangesNothing) {
    for (int i = 0; i < 2000; ++i) {
        AddRecord(a, "record " + std::to_string(i));
    }
    // The callback answers false to say stop. Records may have been compared by then, but none may
    // have reached b.
    EXPECT_EQ(MergeStores(a, b, [](size_t, size_t) { return false; }), kErrCancelled);
    EXPECT_EQ(b.RecordCount(), 0u);
}

// Random edits, deletions and additions in both files, checked after every merge
// against a model of what the merge must give: the later edit wins and the earlier
// stays as a copy, an edit beats a deletion, nothing is lost or doubled.
TEST_F(Merge, AThousandRoundsOfRandomChangesAgreeWithTheModel) {
    // A fixed seed gives the same sequence of changes in every run, so a failing round can be
    // repeated.
    std::mt19937 random(20261220);
    std::map<std::string, std::string> model;  // a record's name: its text
    int next = 0;
    int edit = 0;
    for (int round = 0; round < vel::test::StressRounds(1000); ++round) {
        struct Side {
            TestStore* store;
            // Holds the net result of a round for each name, as a later operation replaces an
            // earlier one: a record added and then deleted ends as nullopt, and erasing it from
            // the model does no harm.
            std::map<std::string, std::optional<std::string>> changes;  // nullopt: deleted
        };
        Side sides[2] = {{&a, {}}, {&b, {}}};
        for (Side& side : sides) {
            const int operations = int(random() % 4);
            for (int op = 0; op < operations; ++op) {
                RecordList records = AllRecords(*side.store);
                // 0 adds, 1 deletes and 2 edits. An empty store has nothing to delete or edit, so
                // it always gets an addition.
                const int what = int(random() % 3);
                if (what == 0 || records.empty()) {
                    // The counter is shared by both sides, so two new records never have the same
                    // name.
                    const std::string name = "r" + std::to_string(next++);
                    AddRecord(*side.store, name + " v0");
                    side.changes[name] = name + " v0";
                    continue;
                }
                const RecordPtr record = records[random() % records.size()];
                const std::string text = TextOf(record);
                // "r5 v7" belongs to the name "r5". A conflict copy goes by its whole text, since
                // it is a separate record and must not be mistaken for the one it was copied from.
                const std::string name = text.rfind("Conflict copy: ", 0) == 0
                                             ? text
                                             : text.substr(0, text.find(' '));
                if (what == 1) {
                    side.store->DeleteRecord(*record);
                    side.changes[name] = std::nullopt;
                } else if (text.rfind("Conflict copy: ", 0) != 0) {
                    // The edit number never repeats, so each edited text is unique and two
                    // conflict copies cannot fall together in the model. Copies themselves are not
                    // edited, because their text is their name; they can still be deleted.
                    const std::string changed = name + " v" + std::to_string(++edit);
                    SetText(record, changed);
                    side.changes[name] = changed;
                }
            }
            AdvanceClock(1);  // b's changes are the later ones
        }
        // What the merge must give.
        for (const auto& [name, text] : sides[0].changes) {
            const auto other = sides[1].changes.find(name);
            if (other == sides[1].changes.end()) {
                // Changed in a only: the model follows a, for an edit as for a deletion.
                text ? (void)(model[name] = *text) : (void)model.erase(name);
            } else if (!text && !other->second) {
                model.erase(name);
            } else if (!text) {
                // One side deleted and the other changed: the changed text stays, here and in the
                // next case, whichever side it is on.
                model[name] = *other->second;
            } else if (!other->second) {
                model[name] = *text;
            } else {
                // Both changed it, and b did so later. With "r5 v7" in a and "r5 v8" in b, the
                // model gets "r5 v8" and a new record "Conflict copy: r5 v7".
                model[name] = *other->second;
                model["Conflict copy: " + *text] = "Conflict copy: " + *text;
            }
        }
        for (const auto& [name, text] : sides[1].changes) {
            // Names changed on both sides were settled in the loop above; only those changed in b
            // alone are left.
            if (sides[0].changes.count(name) == 0) {
                text ? (void)(model[name] = *text) : (void)model.erase(name);
            }
        }
        const int16_t status = MergeStores(a, b);
        // Which of these comes back depends on the round's random changes and on whether the files
        // were merged before; the contents are what is compared.
        ASSERT_TRUE(status == kNoError || status == kErrSyncNeverSynced ||
                    status == kErrSyncConflict)
            << "round " << round << ": " << status;
        std::vector<std::string> expected;
        for (const auto& [name, text] : model) {
            expected.push_back(text);
        }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(SortedTexts(a), expected) << "round " << round;
        ASSERT_EQ(SortedTexts(b), expected) << "round " << round;
    }
}

// A merge killed at any moment leaves each file whole, before or after the merge.
TEST(MergeKilled, EachFileIsBeforeOrAfterTheMerge) {
    for (int attempt = 0; attempt < 12; ++attempt) {
        TempDir dir;
        const std::string pathA = dir.File("a.TST");
        const std::string pathB = dir.File("b.TST");
        std::vector<std::string> before[2];
        {
            TestStore a(pathA);
            TestStore b(pathB);
            ASSERT_EQ(a.StoreCreate(), 0);
            ASSERT_EQ(b.StoreCreate(), 0);
            ASSERT_EQ(a.OpenDatabaseFile(), 0);
            ASSERT_EQ(b.OpenDatabaseFile(), 0);
            // One update for each store makes the 1500 records of each side a single commit, which
            // keeps the preparation short.
            StoreUpdate updateA(a);
            StoreUpdate updateB(b);
            for (int i = 0; i < 3000; ++i) {
                AddRecord(i % 2 == 0 ? a : b, "record " + std::to_string(i));
            }
            ASSERT_EQ(updateA.End(), 0);
            ASSERT_EQ(updateB.End(), 0);
            before[0] = SortedTexts(a);
            // Both stores are closed at the end of this block, before the fork, so that the child
            // can open the files.
            before[1] = SortedTexts(b);
        }
        const pid_t child = fork();
        if (child == 0) {
            TestStore a(pathA);
            TestStore b(pathB);
            if (a.OpenDatabaseFile() != 0 || b.OpenDatabaseFile() != 0) {
                _exit(3);
            }
            _exit(MergeStores(a, b) == kErrSyncNeverSynced ? 0 : 4);
        }
        // The waits run from 0 to 44 milliseconds in steps of 4, so that the kills fall at
        // different points of the child's work.
        usleep(useconds_t(attempt * 4000));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone, and its locks with it, before the files are opened here. One
        // that finished before the kill is just as good, since the state after the merge is
        // accepted too.
        waitpid(child, &status, 0);
        // The whole of both sides: no text occurs in both, so joining and sorting the two lists
        // gives the merged content.
        std::vector<std::string> after = before[0];
        after.insert(after.end(), before[1].begin(), before[1].end());
        std::sort(after.begin(), after.end());
        TestStore a(pathA);
        TestStore b(pathB);
        ASSERT_EQ(a.OpenDatabaseFile(), 0) << "attempt " << attempt;
        ASSERT_EQ(b.OpenDatabaseFile(), 0) << "attempt " << attempt;
        const std::vector<std::string> nowA = SortedTexts(a);
        const std::vector<std::string> nowB = SortedTexts(b);
        // Each file is judged by itself, as the kill may fall after one has taken the merge and
        // before the other has.
        EXPECT_TRUE(nowA == before[0] || nowA == after) << "attempt " << attempt;
        EXPECT_TRUE(nowB == before[1] || nowB == after) << "attempt " << attempt;
        // A merge after it brings both to the whole of both, whatever the kill left.
        const int16_t again = MergeStores(a, b);
        // A conflict would be wrong here: records that had already reached one file must be
        // recognised as the same ones, not copied.
        EXPECT_TRUE(again == kNoError || again == kErrSyncNeverSynced) << again;
        EXPECT_EQ(SortedTexts(a), after);
        EXPECT_EQ(SortedTexts(b), after);
    }
}

}  // namespace
}  // namespace vel::test
