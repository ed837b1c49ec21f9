/*
 * Tests a record's fields from the bytes up: RecordData's encoding, then the accessors that read
 * and write typed fields on a shared HostRecord, and the record's own defaults. The accessor tests
 * write through a RecordAccessor and read back through it, through a ConstRecordAccessor or from
 * the record itself. A read that finds nothing suitable gives an absent value, while a write
 * without a record raises.
 */
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "velcore/ErrorCodes.h"
#include "velcore/RecordAccessor.h"
#include "velcore/RecordData.h"

namespace vel::test {
namespace {

// Appends byte by byte, so zero bytes stay in the string, where a plain literal would end at the
// first one.
std::string Raw(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) {
        out += char(uint8_t(b));
    }
    return out;
}

// The tags are set out of order, and the kind is stored as a field too, which makes four. Zero
// bytes and an empty value must survive the round trip.
TEST(RecordData, EncodesFieldsSortedAndDecodesThemExactly) {
    RecordData data;
    data.Set(0x0A00, Raw({0x00, 0xFF, 0x00}));
    data.SetKind(1002);
    data.Set(kTextTag, "");
    data.Set(0x0001, std::string(3, '\0'));
    EXPECT_EQ(data.Kind(), 1002);
    ASSERT_EQ(data.Fields().size(), 4u);
    EXPECT_TRUE(std::is_sorted(data.Fields().begin(), data.Fields().end()));

    const std::string encoded = data.Encode();
    EXPECT_EQ(encoded.size(), data.ByteSize());
    // Count, then the first field: tag 0, length 0, all little-endian.
    EXPECT_EQ(encoded.substr(0, 10), Raw({4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::optional<RecordData> decoded = RecordData::Decode(encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, data);
    EXPECT_EQ(RecordData::Decode(RecordData().Encode()), RecordData());
}

// A field is a two-byte tag, a four-byte length and its bytes, after a four-byte count. The good
// sample is thus 4 + 6 + 2 + 6 + 1 = 19 bytes, and one byte fewer or more must be refused. Tags
// have to rise strictly, so a repeated tag fails like a misplaced one.
TEST(RecordData, RefusesMalformedBytes) {
    const std::string good = [] {
        RecordData data;
        data.Set(1, "ab");
        data.Set(2, "c");
        return data.Encode();
    }();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short count", Raw({1, 0})},
        {"count beyond the bytes", Raw({0xFF, 0xFF, 0xFF, 0x7F, 0, 0})},
        {"length beyond the bytes", Raw({1, 0, 0, 0, 1, 0, 9, 0, 0, 0, 'a'})},
        {"cut inside a field", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
        {"tags out of order", Raw({2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0})},
        {"tag twice", Raw({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RecordData::Decode(c.bytes).has_value());
    }
}

// The width stored decides what can be read: a short is two bytes and a long four, and the three
// bytes of "xyz" are neither.
TEST(RecordAccessor, ReadsAbsentValuesForMissingFieldsAndOtherWidths) {
    RecordAccessor access(std::make_shared<HostRecord>());
    access.SetFieldShort(0x0114, -2);
    access.SetFieldLong(0x0014, 0xDEADBEEF);
    access.SetFieldBytes(0x0214, "xyz");
    EXPECT_EQ(access.GetFieldShort(0x0114, -1), -2);
    EXPECT_EQ(access.GetFieldLong(0x0014), 0xDEADBEEFu);
    EXPECT_EQ(access.Record()->Data().Find(0x0014)->size(), 4u);
    // Absent, and present with another width, both read as the absent value.
    EXPECT_EQ(access.GetFieldShort(0x0314, -1), -1);
    // The four bytes of the long aren't cut down to a short; the caller's absent value comes back
    // instead.
    EXPECT_EQ(access.GetFieldShort(0x0014, -1), -1);
    EXPECT_EQ(access.GetFieldLong(0x0114, 7), 7u);
    EXPECT_EQ(access.GetFieldLong(0x0214, 7), 7u);
    // A length of -1 means there is no field, which keeps it apart from an empty one of length 0.
    EXPECT_EQ(access.GetFieldLength(0x0314), -1);
    EXPECT_EQ(access.GetFieldLength(0x0214), 3);
    EXPECT_FALSE(access.GetFieldBytes(0x0314).has_value());
    access.RemoveField(0x0214);
    EXPECT_FALSE(access.HasField(0x0214));
    EXPECT_TRUE(access.Record()->IsModified());
}

TEST(RecordAccessor, CutsTextAsABufferWouldReceiveIt) {
    RecordAccessor access(std::make_shared<HostRecord>());
    EXPECT_EQ(access.GetRecordText(), "");
    EXPECT_EQ(access.GetFieldLength(kTextTag), -1);
    access.SetFieldText(kTextTag, "");
    EXPECT_EQ(access.GetFieldLength(kTextTag), 0);

    // The literal is split because the c after \xA9 would otherwise be read as another hex digit
    // of the escape.
    const std::string text =
        "ab\xC3\xA9"
        "c";  // "abéc": é is two bytes
    access.SetFieldText(kTextTag, text);
    // The buffer size includes the terminating zero, and a character is never split. A buffer of 4
    // has room for three bytes, which would cut the é in half, so only "ab" comes back; 5 holds
    // the é, and 6 the whole text.
    const struct {
        size_t buffer;
        std::string expected;
    } cases[] = {
        {0, ""},           {1, ""},   {3, "ab"},   {4, "ab"},
        {5, "ab\xC3\xA9"}, {6, text}, {100, text}, {RecordAccessor::kNoLimit, text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buffer);
        EXPECT_EQ(access.GetFieldText(kTextTag, c.buffer), c.expected);
    }
}

// The const accessor is built from a plain pointer to the record, and without one it reads absent
// values just as for a missing field.
TEST(ConstRecordAccessor, ReadsARecordHeldConstAndNoRecordAsAbsent) {
    auto record = std::make_shared<HostRecord>();
    RecordAccessor write(record);
    write.SetFieldShort(kKindTag, 1000);
    write.SetFieldText(kTextTag, "lunch");
    write.SetFieldLong(0x0014, 0xDEADBEEF);
    const HostRecord& held = *record;
    const ConstRecordAccessor read(&held);
    EXPECT_EQ(read.Record(), record.get());
    EXPECT_EQ(read.GetRecordKind(), 1000);
    EXPECT_EQ(read.GetRecordText(3), "lu");
    EXPECT_EQ(read.GetFieldLong(0x0014), 0xDEADBEEFu);
    EXPECT_EQ(read.GetFieldShort(0x0014, -1), -1);
    EXPECT_EQ(read.GetFieldBytes(0x0014), write.GetFieldBytes(0x0014));
    EXPECT_EQ(read.GetFieldLength(0x0314), -1);

    const ConstRecordAccessor none;
    EXPECT_EQ(none.GetRecordId(), 0u);
    EXPECT_EQ(none.GetRecordKind(), 0);
    EXPECT_FALSE(none.HasField(kTextTag));
    EXPECT_EQ(none.GetFieldLong(0x0014, 7), 7u);
}

TEST(RecordAccessor, ReadsTheRecordItHoldsAfterALoadACopyAndAMove) {
    auto first = std::make_shared<HostRecord>();
    auto second = std::make_shared<HostRecord>();
    RecordAccessor(first).SetFieldText(kTextTag, "first");
    RecordAccessor(second).SetFieldText(kTextTag, "second");

    RecordAccessor access(first);
    access.LoadRecord(second);
    EXPECT_EQ(access.GetRecordText(), "second");
    // The copy shares the record but not the accessor's state, so loading another record into it
    // leaves the first accessor where it was.
    RecordAccessor copy = access;
    copy.LoadRecord(first);
    EXPECT_EQ(access.GetRecordText(), "second");
    access = copy;
    EXPECT_EQ(access.GetRecordText(), "first");

    // A moved-from accessor still holds what it reads, even once every other owner
    // has let the record go.
    RecordAccessor from(std::make_shared<HostRecord>());
    from.SetFieldText(kTextTag, "kept");
    RecordAccessor to(std::move(from));
    // Once this lets go of the record, the moved-from accessor is its only owner, so the read
    // below shows that moving left it its share.
    to.LoadRecord(nullptr);
    EXPECT_EQ(from.GetRecordText(), "kept");
    EXPECT_EQ(to.GetFieldLength(kTextTag), -1);
}

// The kind field alone doesn't make a record non-empty. The description ends at the first line
// break, be it \r\n or a bare \n.
TEST(HostRecord, DefaultsDescribeTheFirstLineAndCountOnlyRealFields) {
    auto record = std::make_shared<HostRecord>();
    RecordAccessor access(record);
    EXPECT_TRUE(record->IsEmpty());
    access.SetFieldShort(kKindTag, 4000);
    EXPECT_TRUE(record->IsEmpty());
    EXPECT_EQ(record->Describe(), "");
    access.SetFieldText(kTextTag, "first line\r\nsecond");
    EXPECT_FALSE(record->IsEmpty());
    EXPECT_EQ(record->Describe(), "first line");
    EXPECT_EQ(record->DescribeAgain(), "first line");
    access.SetFieldText(kTextTag, "only\nnext");
    EXPECT_EQ(record->Describe(), "only");
}

// Reads without a record answer with absent values, but a write has nowhere to go, so it raises
// kErrBadArgument and isn't silently lost.
TEST(RecordAccessor, WritingWithoutARecordRaises) {
    RecordAccessor access;
    EXPECT_EQ(access.GetFieldLength(kTextTag), -1);
    EXPECT_EQ(access.GetRecordId(), 0u);
    EXPECT_EQ(RaisedBy([&] { access.SetFieldShort(kKindTag, 1); }), kErrBadArgument);
}

}  // namespace
}  // namespace vel::test
