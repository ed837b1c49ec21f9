/*
 * Exercises a card store kept in a file of a temporary directory, which is created and opened anew
 * for each test. Cards go in through Add, and Listed turns the ids the store returns into
 * descriptions, so that the order of an index can be compared as plain text. The tests also check
 * what a new card holds, what a search matches and that file blocks keep their zero bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "velcore/RecordAccessor.h"

namespace names {
namespace {

class CardStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<CardStore>(dir.File("Test.NM"));
        ASSERT_EQ(store->Create(0), 0);
        ASSERT_EQ(store->OpenDatabaseFile(), 0);
    }

    vel::RecordId Add(std::string first, std::string last, std::string company = {}) {
        vel::RecordAccessor card(store->NewCard());
        card.SetFieldText(FieldTag(kFirstName), first);
        card.SetFieldText(FieldTag(kLastName), last);
        if (!company.empty()) {
            card.SetFieldText(FieldTag(kCompany), company);
        }
        store->CommitRecord(*card.Record());
        return card.Record()->Id();
    }

    std::vector<std::string> Listed() {
        std::vector<vel::RecordId> ids;
        EXPECT_EQ(store->QueryIds(ids), 0);
        std::vector<std::string> names;
        for (const vel::RecordId id : ids) {
            names.push_back(store->FindRecordById(id)->Describe());
        }
        return names;
    }

    // Declared before store, so the directory outlives the store whose file lies in it.
    vel::test::TempDir dir;
    std::unique_ptr<CardStore> store;
};

TEST_F(CardStoreTest, ListsInTheCurrentSortOrder) {
    Add("Alexander", "Zed");
    Add("Bob", "Smith");
    Add("Alexandra", "Young");
    Add("Anna", "Smith");
    EXPECT_EQ(store->CurrentIndex(), SortKey::kByFirst);
    // Letter by letter Alexander would precede Alexandra, since 'e' comes before 'r' in the eighth
    // place. The expected order is the reverse and follows the last names, Young before Zed.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Alexandra Young", "Alexander Zed", "Anna Smith",
                                                  "Bob Smith"}));
    store->SetCurrentIndex(SortKey::kByLast);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Anna Smith", "Bob Smith", "Alexandra Young",
                                                  "Alexander Zed"}));
}

TEST_F(CardStoreTest, NewCardsAreCommittedCardsAndSearchLooksThroughEveryTextField) {
    const vel::RecordPtr empty = store->NewCard(true);
    EXPECT_NE(empty->Id(), 0u);
    EXPECT_EQ(empty->Data().Kind(), kCardKind);
    EXPECT_EQ(vel::ConstRecordAccessor(empty.get()).GetFieldShort(kCheckedTag), 1);
    const vel::RecordId tools = Add("Ann", "Lee", "Acme Tools");
    const vel::RecordId shout = Add("Bo", "ACME");
    Add("Cy", "Other");
    std::vector<vel::RecordId> found;
    // The lower-case word must match "Acme Tools" in a company and "ACME" in a last name, and
    // leave out the empty card and Cy Other.
    ASSERT_EQ(store->SearchRecords("acme", CardStore::TextTags(), found), 0);
    EXPECT_EQ(found, (std::vector<vel::RecordId>{tools, shout}));
}

TEST_F(CardStoreTest, BlocksAreKeptWhole) {
    // The explicit length of 4 is needed: built from the literal alone, the string would end at
    // its first zero byte and be empty.
    ASSERT_EQ(store->WriteFileBlock(CardStore::kListBlock, std::string("\0K\0\x09", 4)), 0);
    std::string back;
    ASSERT_EQ(store->ReadFileBlock(CardStore::kListBlock, back), 0);
    EXPECT_EQ(back, std::string("\0K\0\x09", 4));
}

}  // namespace
}  // namespace names
