// Two address books edited on both sides and synchronized again and again: checked
// after every merge against a model of what it must give, so that no card is lost or
// doubled and a card changed on both sides is kept twice, the copy marked in its notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

#include <velcore/Clock.h>
#include <velcore/ErrorCodes.h>
#include <velcore/RecordAccessor.h>
#include <velcore/StoreSync.h>

#include "TempDir.h"
#include "core/CardStore.h"
#include "core/NameIds.h"

namespace names {
namespace {

// Serves both to recognise a conflict copy among the cards and to build the text expected of one.
constexpr const char* kMark = "Conflict copy: ";

// A card as the model sees it: its last name, first name and notes.
std::string Shown(const vel::RecordPtr& card) {
    const vel::ConstRecordAccessor fields(card.get());
    return fields.GetFieldText(FieldTag(kLastName)) + "/" + fields.GetFieldText(FieldTag(kFirstName)) +
           "/" + fields.GetFieldText(FieldTag(kNotes));
}

vel::RecordList Cards(CardStore& store) {
    std::vector<vel::RecordId> ids;
    EXPECT_EQ(store.QueryIds(ids), 0);
    vel::RecordList cards;
    for (const vel::RecordId id : ids) {
        cards.push_back(store.FindRecordById(id));
    }
    return cards;
}

// Sorting takes the index order out of the comparison but keeps duplicates, so a doubled card
// still shows as a difference.
std::vector<std::string> Sorted(CardStore& store) {
    std::vector<std::string> shown;
    for (const vel::RecordPtr& card : Cards(store)) {
        shown.push_back(Shown(card));
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

// The clock is pinned so that the test alone decides which side's change is later. TearDown goes
// back to the system clock, as the pinned one would otherwise carry over into later tests of the
// same process.
class CardSync : public ::testing::Test {
protected:
    void SetUp() override {
        vel::PinClock(3'000'000'000u);
        // Temporary stores create the two files; the members a and b, constructed earlier on the
        // same paths, then open them.
        ASSERT_EQ(CardStore(dir.File("a.NM")).StoreCreate(), 0);
        ASSERT_EQ(CardStore(dir.File("b.NM")).StoreCreate(), 0);
        ASSERT_EQ(a.OpenDatabaseFile(), 0);
        ASSERT_EQ(b.OpenDatabaseFile(), 0);
    }
    void TearDown() override { vel::UseSystemClock(); }

    // Must stay ahead of a and b, whose initializers ask it for their paths.
    vel::test::TempDir dir;
    CardStore a{dir.File("a.NM")};
    CardStore b{dir.File("b.NM")};
};

TEST_F(CardSync, RandomEditsOnBothSidesAgreeWithTheModel) {
    // The fixed seed repeats the same edits on every run, so a failing round can be reproduced.
    std::mt19937 random(20261221);
    std::map<std::string, std::string> model;  // a card's last name: the card shown
    int next = 0;
    int edit = 0;
    for (int round = 0; round < 300; ++round) {
        struct Side {
            CardStore* store;
            // Holds the last change per card only: an edit followed by a deletion in the same
            // round leaves nullopt. A card made and deleted within one round ends as nullopt too,
            // and erasing its unknown name from the model does nothing.
            std::map<std::string, std::optional<std::string>> changes;  // nullopt: deleted
        };
        Side sides[2] = {{&a, {}}, {&b, {}}};
        for (Side& side : sides) {
            const int operations = int(random() % 4);
            for (int op = 0; op < operations; ++op) {
                // Read again for each operation, since the one before may have added or deleted a
                // card.
                const vel::RecordList cards = Cards(*side.store);
                const int what = int(random() % 3);
                if (what == 0 || cards.empty()) {
                    // The counter runs on over both sides and all rounds, so no two new cards
                    // share a last name and a name can serve as the model's key.
                    const std::string name = "r" + std::to_string(next++);
                    vel::RecordAccessor card(side.store->NewRecord());
                    card.SetFieldShort(vel::kKindTag, kCardKind);
                    card.SetFieldText(FieldTag(kLastName), name);
                    card.SetFieldText(FieldTag(kFirstName), "v0");
                    side.store->CommitRecord(*card.Record());
                    side.changes[name] = name + "/v0/";
                    continue;
                }
                const vel::RecordPtr card = cards[random() % cards.size()];
                const std::string shown = Shown(card);
                const bool copy = shown.find(kMark) != std::string::npos;
                // A copy has the same last name as its original, so its whole text is the key
                // instead. Copies may be deleted but are not edited, which keeps that key valid.
                const std::string name = copy ? shown : shown.substr(0, shown.find('/'));
                if (what == 1) {
                    side.store->DeleteRecord(*card);
                    side.changes[name] = std::nullopt;
                } else if (!copy) {
                    // A new first name moves the card in the first-name index too.
                    const std::string first = "v" + std::to_string(++edit);
                    vel::RecordAccessor(card).SetFieldText(FieldTag(kFirstName), first);
                    side.store->CommitRecord(*card);
                    side.changes[name] = name + "/" + first + "/";
                }
            }
            vel::AdvanceClock(1);  // b's changes are the later ones
        }
        // Settles the cards a changed: a change on one side only is taken over, a card deleted on
        // both goes, and an edit wins over a deletion.
        for (const auto& [name, shown] : sides[0].changes) {
            const auto other = sides[1].changes.find(name);
            if (other == sides[1].changes.end()) {
                shown ? (void)(model[name] = *shown) : (void)model.erase(name);
            } else if (!shown && !other->second) {
                model.erase(name);
            } else if (!shown) {
                model[name] = *other->second;
            } else if (!other->second) {
                model[name] = *shown;
            } else {
                // With both edited, b's later text stays and a's becomes the copy: "r4/v9/" on a
                // and "r4/v10/" on b give "r4/v10/" and "r4/v9/Conflict copy: ". Edit numbers are
                // not reused, so several copies of one card have different keys.
                model[name] = *other->second;
                const std::string copy = *shown + kMark;
                model[copy] = copy;
            }
        }
        // Cards changed on both sides were settled in the loop above, so only those b alone
        // changed remain.
        for (const auto& [name, shown] : sides[1].changes) {
            if (sides[0].changes.count(name) == 0) {
                shown ? (void)(model[name] = *shown) : (void)model.erase(name);
            }
        }
        const int16_t status = vel::MergeStores(a, b);
        // Never-synced and conflict are accepted beside success; whichever is returned, both
        // stores must then equal the model.
        ASSERT_TRUE(status == vel::kNoError || status == vel::kErrSyncNeverSynced ||
                    status == vel::kErrSyncConflict)
            << "round " << round << ": " << status;
        std::vector<std::string> expected;
        for (const auto& [name, shown] : model) {
            expected.push_back(shown);
        }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(Sorted(a), expected) << "round " << round;
        ASSERT_EQ(Sorted(b), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace names
