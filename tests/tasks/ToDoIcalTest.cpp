// To-do items as iCalendar VTODOs: written and read back, a file another program
// wrote, files refused whole, imports that take all or nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "ical/ToDoIcal.h"
#include "ical/ToDoIcalExchange.h"
#include "velcore/ByteOrder.h"
#include "velcore/Clock.h"
#include "velcore/DateParts.h"
#include "velcore/ErrorCodes.h"

namespace tasks {
namespace {

// Takes months as 1 to 12 and passes them on from 0, so December goes in as 11. The check is an
// EXPECT because ASSERT needs a function that returns void; after a failed conversion the test
// goes on with whatever t holds.
vel::TimeValue At(int year, int month, int day, int hour = 0, int minute = 0) {
    vel::DateParts parts;
    parts.year = int16_t(year);
    parts.month = int16_t(month - 1);
    parts.day = int16_t(day);
    parts.hour = int16_t(hour);
    parts.minute = int16_t(minute);
    vel::TimeValue t = 0;
    EXPECT_TRUE(vel::DatePartsToSeconds(parts, t));
    return t;
}

// Members are in the order the tests fill them in braces, so a new one belongs at the end. A time
// of 0 means that there is none.
struct Item {
    std::string text;
    int16_t priority = kNoPriority;
    int16_t status = kNoStatus;
    vel::TimeValue due = 0;
    vel::TimeValue completed = 0;
    vel::TimeValue archived = 0;  // archived when not 0
};

// Builds the expected record through the accessor's setters. Which fields exist matters as much as
// their values, since the round trip compares all of them through Fields.
vel::RecordData Make(const Item& item) {
    ItemAccessor accessor(std::make_shared<vel::HostRecord>());
    accessor.InitItem(item.archived != 0 ? kArchivedKind : kToDoKind, 0);
    accessor.SetFieldText(vel::kTextTag, item.text);
    accessor.SetPriority(item.priority);
    accessor.SetStatus(item.status, item.completed);
    // A due date of 0 is not set at all, whereas the archive date below is passed on even when it
    // is 0.
    if (item.due != 0) {
        accessor.SetDueDate(item.due);
    }
    accessor.SetDateArchived(item.archived);
    return accessor.Record()->Data();
}

// Copies the raw fields into a new record, so that the tests can read parsed data through the
// accessor's getters.
ItemAccessor Read(const vel::RecordData& data) {
    ItemAccessor accessor(std::make_shared<vel::HostRecord>());
    for (const auto& [tag, bytes] : data.Fields()) {
        accessor.SetFieldBytes(tag, bytes);
    }
    return accessor;
}

// An item without the field and one with an empty field both give an empty string here.
std::string Extras(const vel::RecordData& item) {
    const std::string* extras = item.Find(kIcalExtrasTag);
    return extras == nullptr ? std::string() : *extras;
}

// The fields as text, to show which differ.
std::string Fields(const vel::RecordData& item) {
    std::string text;
    for (const auto& [tag, bytes] : item.Fields()) {
        char head[16];
        std::snprintf(head, sizeof head, "%04x=", unsigned(tag));
        text += head;
        for (const char c : bytes) {
            char byte[4];
            // The cast to uint8_t comes first because a negative char would widen to ffffffe2
            // instead of e2, and the buffer has room for two digits only.
            std::snprintf(byte, sizeof byte, "%02x", unsigned(uint8_t(c)));
            text += byte;
        }
        text += ' ';
    }
    return text;
}

// Ids are the positions counted from 1, and the custom status name, the seed and the time are
// fixed. The output thus depends on the items alone, which lets the tests compare two exports as
// strings.
std::string WriteAll(const std::vector<vel::RecordData>& items) {
    std::vector<const vel::RecordData*> pointers;
    std::vector<vel::RecordId> ids;
    for (const vel::RecordData& item : items) {
        // Points into items, which therefore must not change before Write returns.
        pointers.push_back(&item);
        ids.push_back(vel::RecordId(ids.size() + 1));
    }
    return ToDoIcal::Write(pointers, ids, "Waiting", "seed", At(2026, 12, 20, 9));
}

TEST(ToDoIcalTest, ItemsWrittenReadBackEqual) {
    // Between them the items cover characters that need escapes, a due time and a due date alone,
    // completed and archived items, a line break and an empty text. The archived one has a
    // three-byte character and is longer than the 75 octets after which iCalendar lines are
    // folded.
    const std::vector<vel::RecordData> items = {
        Make({"High, in progress; \\ due at noon", kHigh, kInProgress, At(2026, 12, 24, 12)}),
        Make({"Medium, custom, a date", kMedium, kCustomStatus, At(2026, 12, 31)}),
        Make({"Low, delegated", kLow, kDelegated}),
        Make({"None, completed", kNoPriority, kCompleted, 0, At(2026, 12, 19, 8, 15)}),
        Make({"Archived \xE2\x82\xAC " + std::string(100, 'x'), kHigh, kCompleted, At(2026, 12, 1),
              At(2026, 12, 2, 10), At(2026, 12, 10, 6)}),
        Make({"Two\r\nlines"}),
        Make({""}),  // no SUMMARY at all: libical refuses an empty one
    };
    const std::string text = WriteAll(items);
    const ToDoIcal::Parsed parsed = ToDoIcal::Read(text);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.items.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        vel::RecordData back = parsed.items[i];
        // The UID it went out with comes back with it, and goes out again.
        const std::string uid = Extras(back);
        // WriteAll gave item i the id i + 1, and the UID ends with that id.
        EXPECT_TRUE(uid.starts_with("UID:velcore-") && uid.ends_with("-" + std::to_string(i + 1)))
            << uid;
        // The items made above have no extras, so the kept UID has to go before the fields can be
        // compared.
        back.Remove(kIcalExtrasTag);
        EXPECT_EQ(Fields(back), Fields(items[i])) << "item " << i << " of\n" << text;
    }
    EXPECT_NE(text.find("X-VELCORE-STATUS:CUSTOM\r\nX-VELCORE-CUSTOM-STATUS:Waiting\r\n"),
              std::string::npos);
    // A high priority goes out as 1, and the due date at midnight below goes out as a date without
    // a time.
    EXPECT_NE(text.find("PRIORITY:1\r\n"), std::string::npos);
    EXPECT_NE(text.find("DUE;VALUE=DATE:20261231\r\n"), std::string::npos);
    // 8:15 in New York is 13:15 UTC.
    EXPECT_NE(text.find("COMPLETED:20261219T131500Z\r\n"), std::string::npos) << text;
    // This uses the parsed items with their extras still in place, so the UIDs must be taken from
    // there and not added a second time.
    EXPECT_EQ(WriteAll(parsed.items), text) << "a second export is the first";
}

TEST(ToDoIcalTest, ReadsPrioritiesByTheirRanges) {
    // These are the edges of the ranges: 1 to 4 read as high, 5 alone as medium, 6 to 9 as low,
    // and 0 as no priority.
    const std::pair<int, int16_t> cases[] = {{0, kNoPriority}, {1, kHigh}, {4, kHigh}, {5, kMedium},
                                             {6, kLow},        {9, kLow}};
    for (const auto& [priority, want] : cases) {
        const std::string text = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x\r\nPRIORITY:" +
                                 std::to_string(priority) + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        const ToDoIcal::Parsed parsed = ToDoIcal::Read(text);
        // An ASSERT, because the next line reads the first item and must not run on an empty list.
        ASSERT_EQ(parsed.items.size(), 1u) << parsed.error;
        EXPECT_EQ(Read(parsed.items[0]).Priority(), want) << priority;
    }
}

TEST(ToDoIcalTest, AListAnotherProgramWrote) {
    const ToDoIcal::Parsed parsed =
        ToDoIcal::Read(vel::test::ReadFileBytes(std::string(TODO_DATA) + "/foreign-todos.ics"));
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.items.size(), 4u) << "the event is no to-do";
    // An item that is left out is counted but is no error: the other four are still read.
    EXPECT_EQ(parsed.leftOut, 1u) << "due in 2050";
    const struct {
        const char* text;
        int16_t priority;
        int16_t status;
        vel::TimeValue due;
        vel::TimeValue completed;
    } want[] = {
        // 18:00 in Berlin is noon in New York.
        {"Pay the rent, before the 3rd of the month; the bank closes early", kHigh, kInProgress,
         At(2026, 12, 24, 12), 0},
        {"Call the plumber", kMedium, kNoStatus, At(2026, 12, 21), 0},
        {"Return library books", kLow, kCompleted, 0, At(2026, 12, 15, 9, 30)},
        {"Old plan", kNoPriority, kNoStatus, 0, 0},
    };
    // The size was asserted above, so the fixed count stays within both arrays.
    for (size_t i = 0; i < 4; ++i) {
        const ItemAccessor item = Read(parsed.items[i]);
        EXPECT_EQ(item.GetRecordText(), want[i].text);
        EXPECT_EQ(item.GetRecordKind(), kToDoKind);
        EXPECT_EQ(item.Priority(), want[i].priority) << want[i].text;
        EXPECT_EQ(item.Status(), want[i].status) << want[i].text;
        EXPECT_EQ(item.DueDate(), want[i].due) << want[i].text;
        EXPECT_EQ(item.DateCompleted(), want[i].completed) << want[i].text;
        EXPECT_EQ(item.Order(), 0u);
    }
    // Properties with no field of their own in the record are kept as text in the extras, so that
    // an export can give them back.
    const std::string first = Extras(parsed.items[0]);
    for (const char* kept : {"CREATED:20261201T090000Z", "UID:5f1c0b4e-0001@example.com",
                             "PERCENT-COMPLETE:40", "DESCRIPTION:Bank transfer"}) {
        EXPECT_NE(first.find(kept), std::string::npos) << kept << " in " << first;
    }
    EXPECT_NE(Extras(parsed.items[2]).find("BEGIN:VALARM\r\nACTION:DISPLAY"), std::string::npos);
    // Written back: the alarm, and CANCELLED in place of a status of ours.
    const std::string again = WriteAll(parsed.items);
    // The kept alarm has to end before the to-do does, so its lines come last in the VTODO.
    EXPECT_NE(again.find("TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VTODO"), std::string::npos) << again;
    // The wanted text runs over several lines, which also fixes their order and shows that
    // CANCELLED is the only STATUS there. The stamp is WriteAll's 9:00 in New York, 14:00 UTC.
    EXPECT_NE(again.find("UID:5f1c0b4e-0004@example.com\r\nDTSTAMP:20261220T140000Z\r\nSUMMARY:Old plan\r\nSTATUS:CANCELLED\r\nEND:VTODO"),
              std::string::npos)
        << again;
    EXPECT_EQ(ToDoIcal::Read(again).items.size(), 4u);
}

TEST(ToDoIcalTest, AKeptAlarmsLinesStayTheAlarmsAndABrokenOneIsRefused) {
    // A STATUS or UID inside a kept alarm is the alarm's, not the item's: the item is
    // written the same the second time.
    const std::string alarm = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nSUMMARY:Books\r\n"
                              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nSTATUS:X-OURS\r\n"
                              "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    const ToDoIcal::Parsed parsed = ToDoIcal::Read(alarm);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.items.size(), 1u);
    const std::string written = WriteAll(parsed.items);
    // The item has no status of its own and goes out as NEEDS-ACTION. If the alarm's STATUS were
    // taken for the item's, this line would be missing.
    EXPECT_NE(written.find("STATUS:NEEDS-ACTION\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("STATUS:X-OURS\r\n"), std::string::npos) << written;
    EXPECT_EQ(WriteAll(ToDoIcal::Read(written).items), written);
    // An alarm libical could not read whole is not kept as if it had.
    std::string broken = alarm;
    // Both strings replaced in this test are 13 characters long, "STATUS:X-OURS" here and
    // "SUMMARY:Books" below. The new property name is misspelt on purpose, to give the alarm a
    // line that cannot be read.
    broken.replace(broken.find("STATUS:X-OURS"), 13, "DESCRIIOPTN:x");
    const ToDoIcal::Parsed refused = ToDoIcal::Read(broken);
    // The message names the to-do by its summary, so that a user can find it in the file.
    EXPECT_NE(refused.error.find("a component inside the to-do \"Books\" cannot be read"),
              std::string::npos)
        << refused.error;
    EXPECT_TRUE(refused.items.empty());
    // A kept line libical takes but would not read again as it writes it.
    std::string dateOnly = alarm;
    // CREATED gets a date without a time here. The summary stays in front of it, as the expected
    // message quotes it.
    dateOnly.replace(dateOnly.find("SUMMARY:Books"), 13, "SUMMARY:Books\r\nCREATED:20261201");
    const ToDoIcal::Parsed created = ToDoIcal::Read(dateOnly);
    EXPECT_NE(created.error.find("the to-do \"Books\" cannot be read: "), std::string::npos)
        << created.error;
    EXPECT_TRUE(created.items.empty());
}

TEST(ToDoIcalTest, LinesGoOutAsTheyReadBack) {
    // libical drops the blanks that begin a value and end a line or a parameter value,
    // and reads an escape it does not know as a blank: what is written is what reading
    // it gives.
    const std::string typed = WriteAll({Make({" Buy milk  "}), Make({" \t "})});
    EXPECT_NE(typed.find("SUMMARY:Buy milk\r\n"), std::string::npos) << typed;
    // Searches on from just after the first SUMMARY. The second item holds only blanks and a tab,
    // so there must be no other.
    EXPECT_EQ(typed.find("SUMMARY:", typed.find("SUMMARY:Buy milk") + 1), std::string::npos)
        << "a text of blanks is none\n" << typed;
    // Each case gives the lines put into a VTODO and a part of what is written for it. In the
    // source "\\." is a backslash and a dot, an escape that is unknown: "Rent\\." is read as
    // "Rent" and a blank, and goes out as "Rent".
    const struct {
        const char* lines;  // of the VTODO
        const char* written;
    } cases[] = {
        {"UID:a\\.\r\nSUMMARY:Rent\\.\r\n", "UID:a\r\nDTSTAMP:20261220T140000Z\r\nSUMMARY:Rent\r\n"},
        {"SUMMARY:\\.\r\nLOCATION:Bank\\.\r\n", "STATUS:NEEDS-ACTION\r\nLOCATION:Bank\r\n"},
        {"SUMMARY:\\. rent\\, before the 3rd\r\n", "SUMMARY:rent\\, before the 3rd\r\n"},
        // Control characters, which libical reads as blanks at the start of a value.
        {"SUMMARY:\\. \vrent\x01 due\x7F\r\n", "SUMMARY:rent due\r\n"},
        // One text: the first SUMMARY that holds any.
        {"SUMMARY:\x1E\x14\r\nSUMMARY:Rent\r\nSUMMARY:Bank\r\n", "SUMMARY:Rent\r\nSTATUS"},
        // Bytes that are no UTF-8 at the end of a parameter value, in a file of another
        // character set: libical writes them as blanks.
        {"LOCATION;X-ROOM=Hall \xFF\xFF:Bank\r\n", "LOCATION;X-ROOM=Hall:Bank\r\n"},
        {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nX-WHERE;X-ROOM=\xFF:1\r\n"
         "END:VALARM\r\n",
         "X-WHERE;X-ROOM=\"\":1\r\nEND:VALARM\r\n"},
    };
    for (const auto& [lines, want] : cases) {
        const std::string file = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\n") +
                                 lines + "END:VTODO\r\nEND:VCALENDAR\r\n";
        const ToDoIcal::Parsed parsed = ToDoIcal::Read(file);
        ASSERT_EQ(parsed.error, "") << lines;
        ASSERT_EQ(parsed.items.size(), 1u) << lines;
        const std::string written = WriteAll(parsed.items);
        EXPECT_NE(written.find(want), std::string::npos) << lines << "\n" << written;
        // Reading the output and writing it again must change nothing. Otherwise a file that is
        // exported and imported repeatedly would drift a little each time.
        const ToDoIcal::Parsed again = ToDoIcal::Read(written);
        ASSERT_EQ(again.error, "") << written;
        EXPECT_EQ(WriteAll(again.items), written) << "a second export is the first";
    }
}

TEST(ToDoIcalTest, RefusesBadFilesWhole) {
    const std::string todo = "BEGIN:VTODO\r\nSUMMARY:x\r\nEND:VTODO\r\n";
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The top byte
    // is used because the low bits of such a generator repeat after a few steps.
    uint32_t seed = 99;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    const std::string many = [] {
        std::string text = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\n";
        // The names differ, so the 10000 lines are 10000 separate properties, ten times the limit
        // in the expected message.
        for (int i = 0; i < 10000; ++i) {
            text += "CATEGORIES:c" + std::to_string(i) + "\r\n";
        }
        return text + "END:VTODO\r\nEND:VCALENDAR\r\n";
    }();
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"random bytes", random, "NUL byte"},
        {"random text", "Hello, world\r\n", "line 1: \"Hello, world\" is no content line"},
        {"an unterminated VTODO", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x\r\n",
         "line 2: BEGIN:VTODO has no END:VTODO"},
        {"an unterminated calendar", "BEGIN:VCALENDAR\r\n" + todo, "line 1: BEGIN:VCALENDAR has no"},
        {"a wrong END", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nEND:VEVENT\r\n", "line 3: END:VEVENT where"},
        {"outside a calendar", todo, "line 1: BEGIN:VTODO outside a VCALENDAR"},
        {"a 10 MB line", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nDESCRIPTION:" + std::string(10 << 20, 'x'),
         "line 3: the line is longer than 512 KiB"},
        {"10,000 properties", many, "line 2: VTODO has more than 1000 properties"},
        {"deep nesting", std::string("BEGIN:VCALENDAR\r\n") + [] {
             std::string text;
             // Twenty levels without an END pass the limit of 8, so the depth has to be reported
             // before the missing ENDs are.
             for (int i = 0; i < 20; ++i) {
                 text += "BEGIN:X\r\n";
             }
             return text;
         }(), "nested more than 8 deep"},
        {"a value libical refuses", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:Tax\r\nDUE:tomorrow\r\n"
                                    "END:VTODO\r\nEND:VCALENDAR\r\n",
         "the to-do \"Tax\" cannot be read"},
    };
    for (const auto& c : cases) {
        const ToDoIcal::Parsed parsed = ToDoIcal::Read(c.text);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.name << ": " << parsed.error;
        // An error must come with no items at all, so that a caller cannot import half a file.
        EXPECT_TRUE(parsed.items.empty()) << c.name;
    }
}

class ToDoIcalExchangeTest : public ::testing::Test {
protected:
    // Create makes the file and OpenDatabaseFile then opens it, in that order. A failed ASSERT
    // here makes the framework skip the test's body, so the tests can rely on an open store.
    void SetUp() override {
        vel::PinClock(At(2026, 12, 20, 9));
        store = std::make_unique<ToDoStore>(dir.File("List.TD"));
        ASSERT_EQ(store->Create(0), 0);
        ASSERT_EQ(store->OpenDatabaseFile(), 0);
    }
    // The pinned clock is shared by the whole process and would otherwise stay pinned for the
    // tests that run after this one.
    void TearDown() override { vel::UseSystemClock(); }

    // Declared before the store and so destroyed after it: the folder is still there while the
    // store goes.
    vel::test::TempDir dir;
    std::unique_ptr<ToDoStore> store;
    ToDoIcalExchange exchange;
};

TEST_F(ToDoIcalExchangeTest, ArchivedItemsComeBackArchived) {
    // NewRecord makes a record of this store from the data, and CommitRecord puts it into the
    // file, where Export finds it.
    store->CommitRecord(*store->NewRecord(Make({"open", kLow, kNoStatus, At(2026, 12, 30)})));
    store->CommitRecord(*store->NewRecord(
        Make({"done", kHigh, kCompleted, 0, At(2026, 12, 1, 10), At(2026, 12, 9, 7)})));
    const ToDoIcalExchange::Outcome written =
        exchange.Export(*store, dir.File("out.ics"), "Custom", vel::GetNowSeconds());
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.items, 2u);
    // A second, empty store, so that what is found in it can only have come from the import.
    ToDoStore other(dir.File("Other.TD"));
    ASSERT_EQ(other.Create(0), 0);
    ASSERT_EQ(other.OpenDatabaseFile(), 0);
    const ToDoIcalExchange::Outcome read = exchange.Import(other, dir.File("out.ics"));
    ASSERT_EQ(read.status, 0) << read.error;
    EXPECT_EQ(read.items, 2u);
    vel::RecordList open;
    vel::RecordList archived;
    // The items are asked for by kind, so an archived item that came back as an open one would
    // show up as two and none instead of one and one.
    ASSERT_EQ(other.QueryItems(kToDoKind, open), 0);
    ASSERT_EQ(other.QueryItems(kArchivedKind, archived), 0);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(archived.size(), 1u);
    const ItemAccessor item(archived[0]);
    EXPECT_EQ(item.GetRecordText(), "done");
    // The time of day has to survive as well: 7:00 for the archive date and 10:00 for the
    // completion.
    EXPECT_EQ(item.DateArchived(), At(2026, 12, 9, 7));
    EXPECT_EQ(item.DateCompleted(), At(2026, 12, 1, 10));
}

TEST_F(ToDoIcalExchangeTest, AFileWithOneBadVtodoImportsNothing) {
    vel::test::WriteFileBytes(dir.File("bad.ics"),
                              "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:a\r\nEND:VTODO\r\n"
                              "BEGIN:VTODO\r\nSUMMARY:b\r\nEND:VCALENDAR\r\n");
    const ToDoIcalExchange::Outcome outcome = exchange.Import(*store, dir.File("bad.ics"));
    EXPECT_EQ(outcome.status, vel::kErrBadExchangeFile);
    EXPECT_EQ(outcome.error, "line 7: END:VCALENDAR where BEGIN:VTODO of line 5 ends");
    // The good first item must not be stored either.
    EXPECT_EQ(store->RecordCount(), 0u);
    // A missing file has its own status, apart from that of a file with bad content.
    EXPECT_EQ(exchange.Import(*store, dir.File("missing.ics")).status, vel::kErrFileNotFound);
}

// Has another iCalendar reader parse the export, since a mistake shared by Read and Write would
// not show in a round trip. It needs /usr/bin/python3 with the vobject module.
TEST_F(ToDoIcalExchangeTest, PythonVobjectParsesWhatIsWritten) {
    store->CommitRecord(*store->NewRecord(Make({"Call, then write", kHigh, kNoStatus, At(2026, 12, 30)})));
    ASSERT_EQ(exchange.Export(*store, dir.File("out.ics"), "Custom", vel::GetNowSeconds()).status, 0);
    const std::string script = dir.File("read.py");
    vel::test::WriteFileBytes(script,
                              "import sys, vobject\n"
                              "cal = vobject.readOne(open(sys.argv[1], encoding='utf-8').read())\n"
                              "for todo in cal.vtodo_list:\n"
                              "    print(todo.summary.value, '|', todo.priority.value, '|', todo.due.value)\n");
    // Errors go into the same pipe, so that a Python traceback appears in the failed comparison
    // below.
    const std::string command = "/usr/bin/python3 " + script + " " + dir.File("out.ics") + " 2>&1";
    // With pclose as the deleter the pipe is closed on every way out of the test, the ASSERT
    // included.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[512];
    // fread returns 0 at the end of the output, which ends the loop; a shorter block before that
    // is added at its own length.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) {
        out.append(buffer, n);
    }
    // The high priority arrives as 1, the escaped comma as a plain one, and the due date as a date
    // without a time.
    EXPECT_EQ(out, "Call, then write | 1 | 2026-12-30\n");
}

}  // namespace
}  // namespace tasks
