/*
 * Checks the byte layout of an alarm record, its way through a window message or command data and
 * back, and the reasons given when a malformed one is refused. The fixed record is 396 bytes; a
 * long form beside it carries the path and text whole, and a further block can hold the
 * exceptions. RepeatingAlarm supplies a valid record, and the refusal tests damage one thing in it
 * or in the message around it. They look for a fragment of the error text, so a changed wording in
 * the reader can fail them although the refusal still works.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "velcore/AlarmRecord.h"
#include "velcore/ByteOrder.h"

namespace vel {
namespace {

// The values must stay consistent with each other, since the malformed cases rely on this record
// being accepted before their one change. The start of day is 9 * 3600 + 1800 = 34200 seconds,
// which is the 9:30 of the time text.
AlarmRecord RepeatingAlarm() {
    AlarmRecord record;
    record.kind = 1002;
    record.alarmTime = 3849000000;
    record.recordId = 17;
    record.path = "/home/user/.local/share/velcore/MyCal.CL";
    record.text = "Team meeting";
    record.timeText = "9:30am";
    record.recurrenceType = 5;
    record.startOfDay = 9 * 3600 + 1800;
    record.lead = 600;
    record.firstDate = 3848947200;
    record.lastDate = kNoLimit;
    return record;
}

// Returns the raw bytes, zeros included, so that a test can compare the terminator as well. The
// caller must keep offset + width inside the bytes.
std::string Field(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, width);
}

TEST(AlarmRecordTest, FieldsSitAtTheirFrozenOffsets) {
    // One entry fills only the first number and the other only the second, so swapped fields would
    // show.
    const std::vector<AlarmRecord::Exception> exceptions = {{3849552000, 0}, {0, 3850156800}};
    const WindowMessage message = RepeatingAlarm().ToMessage(AlarmRecord::kSetAlarm, exceptions);
    EXPECT_EQ(message.Command(), 1000);
    // The record, its exceptions, and the long form of the path and the text.
    ASSERT_EQ(message.BlockCount(), 3u);
    // The parameter's low word names the block that holds the record. Blocks are counted from 1.
    EXPECT_EQ(message.ParamLow(), 1);
    const std::span<const uint8_t> block = message.GlobalLock(1);
    const std::vector<uint8_t> bytes(block.begin(), block.end());
    ASSERT_EQ(bytes.size(), 396u);
    const uint8_t* p = bytes.data();
    EXPECT_EQ(LoadLE16(p + 0), 1002);
    EXPECT_EQ(LoadLE32(p + 2), 3849000000u);
    EXPECT_EQ(LoadLE32(p + 6), 17u);
    // The path has 40 characters, so 41 bytes take in its terminating zero. The explicit length is
    // needed, as a string built from the literal alone would stop before that zero.
    EXPECT_EQ(Field(bytes, 10, 41), std::string("/home/user/.local/share/velcore/MyCal.CL\0", 41));
    EXPECT_EQ(Field(bytes, 90, 13), std::string("Team meeting\0", 13));
    EXPECT_EQ(Field(bytes, 346, 7), std::string("9:30am\0", 7));
    EXPECT_EQ(LoadLE32(p + 366), 0u);
    EXPECT_EQ(LoadLE16(p + 370), 5);
    EXPECT_EQ(LoadLE32(p + 372), 34200u);
    EXPECT_EQ(LoadLE32(p + 376), 600u);
    EXPECT_EQ(LoadLE32(p + 380), 3848947200u);
    // kNoLimit is stored as 32 one bits.
    EXPECT_EQ(LoadLE32(p + 384), 4294967295u);
    EXPECT_EQ(LoadLE16(p + 388), 2) << "names the exception block of the message";
    // The number of entries in that block, here 2.
    EXPECT_EQ(LoadLE16(p + 390), 2);
    EXPECT_EQ(LoadLE32(p + 392), 0u);

    const std::span<const uint8_t> entries = message.GlobalLock(2);
    // Each entry is two 32-bit little-endian numbers, 8 bytes, so two entries take 16.
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(LoadLE32(entries.data()), 3849552000u);
    EXPECT_EQ(LoadLE32(entries.data() + 4), 0u);
    EXPECT_EQ(LoadLE32(entries.data() + 8), 0u);
    EXPECT_EQ(LoadLE32(entries.data() + 12), 3850156800u);

    std::string error;
    std::vector<AlarmRecord::Exception> read;
    const std::optional<AlarmRecord> back =
        AlarmRecord::FromMessage(message, AlarmRecord::Use::kSet, error, &read);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->path, RepeatingAlarm().path);
    EXPECT_EQ(back->text, "Team meeting");
    EXPECT_EQ(back->lead, 600u);
    EXPECT_EQ(read, exceptions);
}

TEST(AlarmRecordTest, LongPathsAndTextsTravelWholeBesideFieldsThatCannotHoldThem) {
    AlarmRecord record = RepeatingAlarm();
    // The text field runs from byte 90 to 345, 256 bytes with the terminating zero, so 255 are
    // left for text. After 254 letters one byte is free, and the two-byte "é" has to be dropped
    // whole.
    record.text = std::string(254, 'x') + "é and more";  // the "é" would need bytes 254, 255
    // 200 bytes, while the path field, bytes 10 to 89, has room for 79 and a zero.
    record.path = "/" + std::string(199, 'p');
    // The fields alone: the text cut without splitting a character, and no path, since
    // one cut short would name another file.
    std::string error;
    const std::optional<AlarmRecord> fields =
        AlarmRecord::Read(record.Bytes(), AlarmRecord::Use::kSet, error);
    ASSERT_TRUE(fields) << error;
    EXPECT_EQ(fields->text, std::string(254, 'x'));
    EXPECT_TRUE(fields->path.empty());
    EXPECT_FALSE(fields->HasPath(error));
    // The message and the host's command data carry them whole.
    const WindowMessage message = record.ToMessage(AlarmRecord::kSetAlarm);
    const std::optional<AlarmRecord> whole =
        AlarmRecord::FromMessage(message, AlarmRecord::Use::kSet, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->path, record.path);
    EXPECT_EQ(whole->text, record.text);
    std::vector<uint8_t> data = record.Bytes();
    const std::vector<uint8_t> longForm = record.LongForm();
    // Command data is the fixed record, a four-byte little-endian length and then the long form.
    // Only the two low bytes are filled in, which is enough for a long form below 65536 bytes.
    const uint8_t length[4] = {uint8_t(longForm.size()), uint8_t(longForm.size() >> 8), 0, 0};
    data.insert(data.end(), length, length + 4);
    data.insert(data.end(), longForm.begin(), longForm.end());
    const std::optional<AlarmRecord> fromData =
        AlarmRecord::FromCommandData(data, AlarmRecord::Use::kRemove, error);
    ASSERT_TRUE(fromData) << error;
    EXPECT_EQ(fromData->path, record.path);
    // Without the long form the record has no path to use.
    EXPECT_FALSE(AlarmRecord::FromCommandData(record.Bytes(), AlarmRecord::Use::kRemove, error));
    EXPECT_NE(error.find("the path is empty"), std::string::npos) << error;
}

TEST(AlarmRecordTest, MalformedLongFormsAreRefusedWithTheReason) {
    AlarmRecord record = RepeatingAlarm();
    // Each case damages its own copy of this valid long form, or cuts it short.
    const std::vector<uint8_t> good = record.LongForm();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "holds a text"},
        {"bytes after it",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         "bytes after"},
        {"a path past the limit",
         [&] {
             auto b = good;
             // The 32-bit number at offset 4 is the length of the path. Setting it one past the
             // limit of 4096 must be refused for the limit itself, before the missing bytes are
             // noticed.
             StoreLE32(b.data() + 4, uint32_t(AlarmRecord::kMaxPathBytes + 1));
             return b;
         }(),
         "a path of 4097 bytes"},
        {"text not UTF-8",
         [&] {
             auto b = good;
             // The byte 0xFF occurs nowhere in UTF-8. The lengths stay right, so only the encoding
             // can be the reason.
             b[b.size() - 1] = 0xFF;
             return b;
         }(),
         "is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRecord target;
        std::string error;
        EXPECT_FALSE(target.TakeLongForm(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AlarmRecordTest, TooManyExceptionsTravelWithoutTheirBlock) {
    // 9000 entries of 8 bytes would need 72000 bytes, too many for one block, so the record is
    // sent without them.
    const std::vector<AlarmRecord::Exception> many(9000, {3849552000, 0});
    const WindowMessage message = RepeatingAlarm().ToMessage(AlarmRecord::kSetAlarm, many);
    EXPECT_EQ(message.BlockCount(), 2u) << "the record and its long form";
    std::string error;
    std::vector<AlarmRecord::Exception> read;
    const auto back = AlarmRecord::FromMessage(message, AlarmRecord::Use::kSet, error, &read);
    ASSERT_TRUE(back) << error;
    // Block number 0 says that the record names no exceptions, so reading it back succeeds with an
    // empty list.
    EXPECT_EQ(back->exceptionBlock, 0);
    EXPECT_TRUE(read.empty());
}

TEST(AlarmRecordTest, MalformedRecordsAreRefusedWithTheReason) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    // Overwrites a whole field with letters, so that no terminating zero is left in it. The inner
    // function copies offset and width because it is called after this one has returned.
    auto fill = [](size_t offset, size_t width) {
        return [=](std::vector<uint8_t>& b) { std::memset(b.data() + offset, 'a', width); };
    };
    // The cases marked kRemove show what is checked even for a remove message: the kind, the path
    // and the text. Start of day 86400 is 24 * 3600, the first second past the day.
    const struct {
        const char* name;
        Edit edit;
        AlarmRecord::Use use;
        const char* reason;
    } cases[] = {
        {"short", [](auto& b) { b.pop_back(); }, AlarmRecord::Use::kSet, "395 bytes, not 396"},
        {"long", [](auto& b) { b.push_back(0); }, AlarmRecord::Use::kSet, "397 bytes"},
        {"kind", [](auto& b) { StoreLE16(b.data(), 999); }, AlarmRecord::Use::kRemove,
         "unknown event kind 999"},
        {"path unterminated", fill(10, 80), AlarmRecord::Use::kRemove, "the path is not"},
        {"text unterminated", fill(90, 256), AlarmRecord::Use::kRemove, "the text is not"},
        {"text not UTF-8",
         [](auto& b) {
             // 0xC3 opens a two-byte character, but 0x28 is no continuation byte.
             b[90] = 0xC3;
             b[91] = 0x28;
         },
         AlarmRecord::Use::kSet, "the text is not"},
        {"time text unterminated", fill(346, 20), AlarmRecord::Use::kSet, "the time text"},
        {"no alarm time", [](auto& b) { StoreLE32(b.data() + 2, 1); }, AlarmRecord::Use::kSet,
         "alarm time 1 is no time"},
        {"rule of no repeat", [](auto& b) { StoreLE16(b.data() + 370, 1); }, AlarmRecord::Use::kSet,
         "recurrence type 1 does not fit event kind 1002"},
        {"rule out of range", [](auto& b) { StoreLE16(b.data() + 370, 12); },
         AlarmRecord::Use::kSet, "recurrence type 12"},
        {"start past the day", [](auto& b) { StoreLE32(b.data() + 372, 86400); },
         AlarmRecord::Use::kSet, "start of day 86400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh bytes for each case, so that one edit does not carry over into the next.
        std::vector<uint8_t> bytes = RepeatingAlarm().Bytes();
        c.edit(bytes);
        std::string error;
        EXPECT_FALSE(AlarmRecord::Read(bytes, c.use, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A remove message leaves the time text unwritten: anything there is fine.
    std::vector<uint8_t> remove = RepeatingAlarm().Bytes();
    // The same 20 bytes make the record unreadable for kSet in the table above.
    std::memset(remove.data() + 346, 'a', 20);
    std::string error;
    EXPECT_TRUE(AlarmRecord::Read(remove, AlarmRecord::Use::kRemove, error)) << error;
}

TEST(AlarmRecordTest, BlocksAMessageNamesMustBeThere) {
    const std::vector<AlarmRecord::Exception> one = {{3849552000, 0}};
    const struct {
        const char* name;
        // A function rather than a finished message, so that each case builds its own when its
        // turn comes.
        std::function<WindowMessage()> make;
        const char* reason;
    } cases[] = {
        {"no block", [] { return WindowMessage(1000, 1); }, "the message has 0"},
        {"parameter names another block",
         [&] {
             WindowMessage m = RepeatingAlarm().ToMessage(1000);
             // Points the parameter away from block 1, where ToMessage has put the record.
             m.SetParam(3);
             return m;
         },
         "names block 3"},
        {"no path in the record or a long form",
         [] {
             AlarmRecord record = RepeatingAlarm();
             record.path.clear();
             WindowMessage m(1000, 1);
             // Written by hand and not with ToMessage, so that the message has the record as its
             // only block and no long form to supply the path.
             record.Write(m.GlobalLock(m.GlobalAlloc(AlarmRecord::kSize)));
             return m;
         },
         "the path is empty"},
        {"exception block missing",
         [] {
             AlarmRecord record = RepeatingAlarm();
             record.exceptionBlock = 3;
             // The count must not be zero here, so that the record really claims entries in a
             // block that does not exist.
             record.exceptionCount = 1;
             WindowMessage m(1000, 1);
             record.Write(m.GlobalLock(m.GlobalAlloc(AlarmRecord::kSize)));
             return m;
         },
         "the exception block 3 is not a block of the message"},
        {"exception count beyond the block",
         [&] {
             WindowMessage m = RepeatingAlarm().ToMessage(1000, one);
             // One entry fills 8 bytes. With the count raised to 2 the record claims 16, and the
             // reader must compare the two before it reads entries.
             StoreLE16(m.GlobalLock(1).data() + AlarmRecord::kExceptionCountOffset, 2);
             return m;
         },
         "holds 8 bytes for 2 entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::vector<AlarmRecord::Exception> exceptions;
        EXPECT_FALSE(
            AlarmRecord::FromMessage(c.make(), AlarmRecord::Use::kSet, error, &exceptions));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vel
