/*
 * Range queries, visits, id lists and text searches are run here against a store that holds a
 * handful of records with known keys. Records are added under a short text, so a result is checked
 * by comparing texts, or ids, in the order they come back. Index 0 goes by record id, while 1 and
 * 2 go by keys built from record fields. Bounds are byte strings of free length compared byte by
 * byte, and a bound that is a prefix of a key sorts before it. The last test does the same at the
 * scale of thousands of records, where the indexes are left out and put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "StoreFixture.h"
#include "velcore/ErrorCodes.h"
#include "velcore/RecordAccessor.h"

namespace vel::test {
namespace {

using Queries = StoreFixture;

// Writes two digits per byte, high half first, so {0x01, 0x80} gives "0180". With a fixed width,
// and '0' to '9' below 'A' to 'F' in ASCII, texts of equally long keys sort exactly as their bytes
// do. An empty key gives an empty text.
std::string Hex(const Bytes& key) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : key) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

TEST_F(Queries, KeysComeBackInUnsignedByteOrder) {
    // Bytes from 0x80 up sort after 0x7F, as unsigned bytes do.
    const std::vector<Bytes> keys = {
        {0x80, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x01}, {0x7F, 0xFF, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00}, {0x01, 0x80, 0x00, 0x00},
        {0x01, 0x7F, 0xFF, 0xFF}, {0xFE, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x80},
        {0x00, 0x00, 0x00, 0x7F},
    };
    // The text of a record is its own key in hex, so the texts found later show the key order
    // directly.
    for (const Bytes& key : keys) {
        AddRecord(*store, Hex(key), key);
    }
    std::vector<std::string> expected;
    for (const Bytes& key : keys) {
        expected.push_back(Hex(key));
    }
    std::sort(expected.begin(), expected.end());  // hex text sorts like the bytes

    RecordList found;
    ASSERT_EQ(store->QueryRange(Bytes{0, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 1, found), 0);
    EXPECT_EQ(Texts(found), expected);
}

TEST_F(Queries, RangeBoundsAreInclusive) {
    for (uint8_t b = 1; b <= 5; ++b) {
        AddRecord(*store, std::to_string(b), {b, 0, 0, 0});
    }
    // Shares the key of "3" but is added last. Its place right after "3" in the cases shows that
    // equal keys are both kept and come back in the order they were added.
    AddRecord(*store, "twin", {3, 0, 0, 0});
    const struct {
        Bytes low, high;
        std::vector<std::string> expected;
    } cases[] = {
        {{2, 0, 0, 0}, {4, 0, 0, 0}, {"2", "3", "twin", "4"}},
        {{3, 0, 0, 0}, {3, 0, 0, 0}, {"3", "twin"}},
        {{3, 0, 0, 1}, {3, 0xFF, 0xFF, 0xFF}, {}},
        {{4, 0, 0, 0}, {2, 0, 0, 0}, {}},
        // Bounds shorter or longer than the keys compare as bytes do.
        {{4}, {5}, {"4"}},
        {{}, {1, 0, 0, 0, 0}, {"1"}},
        {{5, 0, 0, 0, 0}, {0xFF}, {}},
    };
    // With bounds {4} and {5}, key 04 00 00 00 sorts after its prefix {4} and is in, while 05 00
    // 00 00 sorts after {5} and is out. The low bound 05 00 00 00 00 likewise lies just above the
    // key of "5" and shuts it out. Reversed bounds give an empty result, not an error.
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.low) + ".." + Hex(c.high));
        RecordList found;
        ASSERT_EQ(store->QueryRange(c.low, c.high, 1, found), 0);
        EXPECT_EQ(Texts(found), c.expected);
    }
}

TEST_F(Queries, EachIndexKeepsItsOwnOrderAndFollowsChanges) {
    // Commits twice: AddRecord stores the record under its first key, then the second field is set
    // and committed, which has to move the record's entry in index 2.
    const auto add = [&](const std::string& text, Bytes first, const std::string& second) {
        RecordPtr record = AddRecord(*store, text, first);
        RecordAccessor(record).SetFieldBytes(kOtherTag, second);
        store->CommitRecord(*record);
        return record;
    };
    add("x", {1, 0, 0, 0}, "zz");
    RecordPtr y = add("y", {2, 0, 0, 0}, "aa");
    add("z", {3, 0, 0, 0}, "mm");

    RecordList byFirst, bySecond;
    // One-byte bounds cover the keys used here because {0} sorts before any longer key starting
    // with 0. A longer key starting with 0xFF would fall outside, since {0xFF} is its prefix.
    ASSERT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, 1, byFirst), 0);
    ASSERT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, 2, bySecond), 0);
    EXPECT_EQ(Texts(byFirst), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(Texts(bySecond), (std::vector<std::string>{"y", "z", "x"}));

    // A changed record leaves its old key; a deleted one leaves every index.
    RecordAccessor(y).SetFieldBytes(kKeyTag, std::string("\x09\0\0\0", 4));
    store->CommitRecord(*y);
    // Emptied first, so that nothing left from the earlier query can take part in the comparison.
    byFirst.clear();
    ASSERT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, 1, byFirst), 0);
    EXPECT_EQ(Texts(byFirst), (std::vector<std::string>{"x", "z", "y"}));
    store->DeleteRecord(*y);
    bySecond.clear();
    ASSERT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, 2, bySecond), 0);
    EXPECT_EQ(Texts(bySecond), (std::vector<std::string>{"z", "x"}));
}

// The four records share one field key, so the order c, a, b, d can come from nothing but their
// ids, 1 to 4 in the order of adding.
TEST_F(Queries, IndexZeroIsTheStoresOwnOrderById) {
    for (const char* text : {"c", "a", "b", "d"}) {
        AddRecord(*store, text, {9, 9, 9, 9});
    }
    EXPECT_EQ(Texts(AllRecords(*store)), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(store->KeyLength(0), 4);
    // An id key is the id with its highest byte first, which makes byte order the same as numeric
    // order.
    const auto key = HostDatabaseFile::IdKey(0x01020304);
    EXPECT_EQ(Bytes(key.begin(), key.end()), (Bytes{1, 2, 3, 4}));

    const struct {
        const char* name;
        Bytes low, high;
        std::vector<std::string> expected;
    } cases[] = {
        {"ids 2 to 3", {0, 0, 0, 2}, {0, 0, 0, 3}, {"a", "b"}},
        {"short bounds", {0}, {0, 0, 0, 1}, {"c"}},
        {"long low bound", {0, 0, 0, 2, 0}, {0xFF}, {"b", "d"}},
        {"empty low bound", {}, {0, 0, 0, 1, 0}, {"c"}},
        {"high below every id", {}, {0, 0, 0}, {}},
        {"reversed", {0, 0, 0, 3}, {0, 0, 0, 2}, {}},
    };
    // The low bound 00 00 00 02 00 is longer than the key of id 2 and sorts after it, so the
    // result starts at id 3 with "b". The high bound 00 00 00 is a prefix of the key of id 1 and
    // sorts below it, so nothing is found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordList found;
        ASSERT_EQ(store->QueryRange(c.low, c.high, 0, found), 0);
        EXPECT_EQ(Texts(found), c.expected);
    }
}

TEST_F(Queries, ForEachInRangeStopsWhenAskedAndRefusesUnknownIndexes) {
    for (int i = 0; i < 5; ++i) {
        AddRecord(*store, std::to_string(i), {uint8_t(i), 0, 0, 0});
    }
    std::vector<std::string> seen;
    ASSERT_EQ(store->ForEachInRange(Bytes{0}, Bytes{0xFF}, 1,
                                    [&](const RecordPtr& record) {
                                        seen.push_back(TextOf(record));
                                        // Changing records while visiting is safe.
                                        store->CommitRecord(*record);
                                        // Returning false ends the visit after the current record.
                                        // The third push makes the size 3, so "2" is still seen
                                        // and "3" is not, and the stopped visit still returns 0.
                                        return seen.size() < 3;
                                    }),
              0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2"}));

    RecordList out;
    // Indexes 0, 1 and 2 exist, so 3 is the first number past the end and -1 the first below the
    // start.
    EXPECT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, 3, out), kErrBadArgument);
    EXPECT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, -1, out), kErrBadArgument);
    store->CloseDatabaseFile();
    EXPECT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, 1, out), kErrNotOpen);
    // None of the three refused queries may have put anything into the list.
    EXPECT_TRUE(out.empty());
}

TEST_F(Queries, RangeIdsComeInKeyOrderAndStopAtTheLimit) {
    const std::vector<std::pair<std::string, Bytes>> records = {
        {"c", {3, 0, 0, 0}}, {"a", {1, 0, 0, 0}}, {"b", {2, 0, 0, 0}}, {"d", {4, 0, 0, 0}}};
    std::map<RecordId, std::string> texts;
    for (const auto& [text, key] : records) {
        // The records are added as c, a, b, d, so their ids do not follow key order. The map turns
        // ids back into letters, and a result in id order would spell a different word.
        texts[AddRecord(*store, text, key)->Id()] = text;
    }
    const struct {
        Bytes low;
        size_t limit;
        std::string expected;
    } cases[] = {{{0}, SIZE_MAX, "abcd"}, {{2, 0, 0, 0}, SIZE_MAX, "bcd"}, {{2, 0, 0, 1}, 1, "c"},
                 {{0}, 2, "ab"}, {{5}, SIZE_MAX, ""}};
    // For low bound 02 00 00 01 and limit 1, "b" at 02 00 00 00 lies below the range, "c" is
    // taken, and the limit cuts off "d". SIZE_MAX stands for no limit in practice.
    for (const auto& c : cases) {
        std::vector<RecordId> ids;
        ASSERT_EQ(store->QueryRangeIds(c.low, Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 1, ids, c.limit), 0);
        std::string got;
        for (const RecordId id : ids) {
            got += texts[id];
        }
        EXPECT_EQ(got, c.expected) << "limit " << c.limit;
    }
}

TEST_F(Queries, SearchFindsTextInTheGivenFieldsWithoutRegardToCase) {
    const RecordPtr tools = AddRecord(*store, "Acme Tools");
    const RecordPtr shout = AddRecord(*store, "ACME");
    // A near miss that differs from "acme" in one letter and that no case expects to find.
    AddRecord(*store, "Acne clinic");
    // The pointer must stay held: the uncommitted text set below lives in this object, not in the
    // file.
    const RecordPtr street = AddRecord(*store, "Große Straße");
    // A change not yet committed is searched as it stands.
    RecordAccessor(street).SetFieldText(kTextTag, "Große Straße 5");
    const struct {
        std::string wanted;
        std::vector<RecordId> expected;
    } cases[] = {{"acme", {tools->Id(), shout->Id()}},
                 {"STRASSE 5", {street->Id()}},
                 {"grosse", {street->Id()}},
                 {"tools", {tools->Id()}},
                 {"", {}},
                 {"zebra", {}}};
    const FieldTag text[] = {kTextTag};
    // Matching folds "ß" to "ss" as well as case, so "STRASSE 5" finds "Straße 5" and "grosse"
    // finds "Große". Ids are expected in the order the records were added, and an empty search
    // text finds nothing rather than everything.
    for (const auto& c : cases) {
        std::vector<RecordId> found;
        ASSERT_EQ(store->SearchRecords(c.wanted, text, found), 0);
        EXPECT_EQ(found, c.expected) << c.wanted;
    }
    // Fields outside the tags are not looked at.
    const FieldTag kind[] = {kKindTag};
    std::vector<RecordId> found;
    ASSERT_EQ(store->SearchRecords("acme", kind, found), 0);
    EXPECT_TRUE(found.empty());
}

// A large update of new records leaves the key indexes out while it runs: what it
// commits must be the file it would have made with them, and a query inside it must
// still find the records in key order.
TEST_F(Queries, ALargeUpdateOfNewRecordsEndsWithItsIndexesWholeAndQueriesInsideItWork) {
    // Reads the index definitions from the file's own schema, sorted by name, so that two calls
    // give equal text only if the same indexes exist with the same SQL.
    const auto indexSql = [&] {
        return RawBlob(path, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_schema"
                             " WHERE type = 'index' AND name LIKE 'records_by_%' ORDER BY name)");
    };
    const std::string madeWith = indexSql();
    // Without this check the later comparisons would also pass for a file that never had an index.
    ASSERT_FALSE(madeWith.empty());
    // Scatters the first byte so that records do not arrive in key order: 0 gives 0,0,0,0, then 1
    // gives 37,1,0,1, and 7 gives 8,0,0,7. The keys repeat only after 251 * 7 * 256 steps, far
    // beyond the numbers used here.
    const auto keyOf = [](int i) {
        return Bytes{uint8_t(i * 37 % 251), uint8_t(i % 7), 0, uint8_t(i % 256)};
    };
    // Compares the key fields of neighbours. String comparison goes by unsigned char, which
    // matches the byte order of the index.
    const auto inKeyOrder = [](const RecordList& records) {
        return std::is_sorted(records.begin(), records.end(), [](const auto& a, const auto& b) {
            return RecordAccessor(a).GetFieldBytes(kKeyTag) < RecordAccessor(b).GetFieldBytes(kKeyTag);
        });
    };
    const Bytes low{0, 0, 0, 0};
    const Bytes high{0xFF, 0xFF, 0xFF, 0xFF};
    const int first = 3000;
    {
        StoreUpdate update(*store);
        for (int i = 0; i < first; ++i) {
            AddRecord(*store, std::to_string(i), keyOf(i));
        }
        ASSERT_EQ(update.End(), 0);
    }
    EXPECT_EQ(indexSql(), madeWith);
    // The second, as large as the file, leaves them out once it has added as many.
    const int count = first + 2 * first;
    {
        StoreUpdate update(*store);
        for (int i = first; i < count; ++i) {
            AddRecord(*store, std::to_string(i), keyOf(i));
            // True at i = 7500, when this update has added 4500 records to a file of 3000. The
            // query must then see 7501 records, the uncommitted ones included.
            if (i == count - first / 2) {
                RecordList found;
                ASSERT_EQ(store->QueryRange(low, high, 1, found), 0);
                EXPECT_EQ(found.size(), size_t(i + 1));
                EXPECT_TRUE(inKeyOrder(found));
            }
        }
        ASSERT_EQ(update.End(), 0);
    }
    EXPECT_EQ(indexSql(), madeWith);

    // Cancelled, it leaves the file as it was, indexes and all.
    ASSERT_EQ(store->BeginUpdate(), 0);
    // Adds 36000 records to a file of 9000, so the cancel comes long after the point where the
    // indexes are left out.
    for (int i = 0; i < 4 * count; ++i) {
        AddRecord(*store, "cancelled", keyOf(i));
    }
    store->CancelUpdate();
    EXPECT_EQ(indexSql(), madeWith);

    // Reopening makes the counts below come from the file, not from anything the store kept in
    // memory.
    Reopen();
    EXPECT_EQ(store->RecordCount(), size_t(count));
    RecordList found;
    ASSERT_EQ(store->QueryRange(low, high, 1, found), 0);
    EXPECT_EQ(found.size(), size_t(count));
    EXPECT_TRUE(inKeyOrder(found));
    HostDatabaseFile::CheckReport report;
    EXPECT_EQ(store->CheckFile(report), 0);
    EXPECT_TRUE(report.problems.empty());
}

}  // namespace
}  // namespace vel::test
