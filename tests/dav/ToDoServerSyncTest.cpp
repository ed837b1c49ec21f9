// The to-do list on a CalDAV server: items as VTODOs and back without a server, and
// velcore-todo sync --server as a program with Radicale on this machine: items of
// every priority, status and due date, archived ones among them, go up and come down
// into another file the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <velcore/Clock.h>
#include <velcore/DateParts.h>

#include "AccountRun.h"
#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "TempDir.h"
#include "velcore/dav/DavClient.h"
#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "ical/ToDoDavConverter.h"

namespace vel::test {
namespace {

// Takes the month as 1 to 12, while DateParts counts from 0: At(2026, 12, 24) stores month 11. A
// date that cannot be converted fails the running test and the conversion's result is not checked
// further.
TimeValue At(int year, int month, int day, int hour = 0, int minute = 0) {
    DateParts parts;
    parts.year = int16_t(year);
    parts.month = int16_t(month - 1);
    parts.day = int16_t(day);
    parts.hour = int16_t(hour);
    parts.minute = int16_t(minute);
    TimeValue t = 0;
    EXPECT_TRUE(DatePartsToSeconds(parts, t));
    return t;
}

// count items through every priority and status, due never, on a day, at a time, at
// the ends of the years the list takes; every fourth archived with its date; texts
// with the characters iCalendar escapes; some with what a foreign VTODO held.
std::vector<RecordData> EveryKindOfItem(size_t count) {
    // The 0 stands for an item without a due date; the loop below skips SetDueDate for it.
    const TimeValue dues[] = {0, At(2026, 12, 24), At(2026, 12, 31, 17, 30), At(1905, 1, 1), At(2038, 1, 18, 23, 59)};
    static const std::string kTexts[] = {"plain", "a, b; c", "back\\slash", "two\r\nlines", "Zürich €",
                                         std::string(150, 'y')};
    std::vector<RecordData> items;
    // The properties cycle at different speeds so that they mix. Priority changes with each item
    // and status after every four, so 20 items meet all pairs of the two. Item 7, for example, is
    // archived, has priority 3, status 1, the text "a, b; c 7" and is due on 31 December 2026 at
    // 17:30.
    for (size_t i = 0; i < count; ++i) {
        const bool archived = i % 4 == 3;
        tasks::ItemAccessor item(std::make_shared<HostRecord>());
        item.InitItem(archived ? tasks::kArchivedKind : tasks::kToDoKind, uint32_t(i + 1));
        item.SetFieldText(kTextTag, kTexts[i % std::size(kTexts)] + " " + std::to_string(i));
        item.SetPriority(int16_t(i % 4));
        const int16_t status = int16_t((i / 4) % 5);
        // A completion date goes only with the completed status; the other statuses pass 0. The
        // minute varies with i, so that completed items differ in it.
        item.SetStatus(status, status == tasks::kCompleted ? At(2026, 12, 1, 8, int(i % 60)) : 0);
        if (const TimeValue due = dues[i % std::size(dues)]; due != 0) {
            item.SetDueDate(due);
        }
        if (archived) {
            // The day runs from 1 to 28, which keeps it within November for any i.
            item.SetDateArchived(At(2026, 11, 1 + int(i % 28), 10));
        }
        RecordData data = item.Record()->Data();
        // Every tenth item carries properties the list has no field for, among them an escaped
        // comma and a property with a parameter, which have to survive the trip as they are. The
        // lines are joined by CRLF, with none after the last.
        if (i % 10 == 0) {
            data.Set(tasks::kIcalExtrasTag, "DESCRIPTION:from elsewhere\\, kept\r\nCATEGORIES:A\r\nX-OTHER;X-P=a:kept");
        }
        items.push_back(std::move(data));
    }
    return items;
}

// Gives the records of a store as sorted encoded strings, so that two files can be compared with
// == whatever order their records are stored in. The query runs from id 0 up to the largest 32-bit
// value to take in the whole file.
std::vector<std::string> ItemsOf(HostDatabaseFile& store) {
    RecordList records;
    EXPECT_EQ(store.QueryRange(HostDatabaseFile::IdKey(0), HostDatabaseFile::IdKey(RecordId(0xffffffff)), 0,
                               records),
              0);
    std::vector<std::string> out;
    for (const RecordPtr& record : records) {
        RecordData data = record->Data();
        // The server may write a foreign VTODO's other properties in an order of its own.
        if (const std::string* extras = data.Find(tasks::kIcalExtrasTag); extras != nullptr) {
            std::vector<std::string> lines;
            // For the last line find gives npos, which min turns into the size; at then passes the
            // size and the loop ends. With "A\r\nB" the lines start at 0 and 3, and at becomes 6,
            // past the size of 4.
            for (size_t at = 0; at <= extras->size();) {
                const size_t end = std::min(extras->find("\r\n", at), extras->size());
                lines.push_back(extras->substr(at, end - at));
                at = end + 2;
            }
            std::sort(lines.begin(), lines.end());
            std::string sorted;
            for (const std::string& line : lines) {
                sorted += line + "\n";
            }
            // This changes the copy in data for the comparison, with plain newlines in place of
            // CRLF. Both files pass through here, so the changed form is the same on both sides.
            data.Set(tasks::kIcalExtrasTag, sorted);
        }
        out.push_back(data.Encode());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The fields of a that b does not hold the same, as tag=hex.
std::string FieldsDiffer(const RecordData& a, const RecordData& b) {
    std::string out;
    for (const auto& [tag, bytes] : a.Fields()) {
        const std::string* other = b.Find(tag);
        if (other == nullptr || *other != bytes) {
            char text[64];
            std::snprintf(text, sizeof text, " %04x:", unsigned(tag));
            out += text;
            for (const char c : bytes) {
                // The cast to uint8_t keeps bytes from 0x80 up at two digits: where char is
                // signed, 0xC3 would otherwise widen to ffffffc3.
                std::snprintf(text, sizeof text, "%02x", unsigned(uint8_t(c)));
                out += text;
            }
            // The hex above is a's value; the size given here is that of b's, to tell a changed
            // field from an absent one.
            out += other == nullptr ? " (absent)" : " (was " + std::to_string(other->size()) + " bytes)";
        }
    }
    if (a.Kind() != b.Kind()) {
        out += " kind " + std::to_string(a.Kind()) + " for " + std::to_string(b.Kind());
    }
    return out;
}

// Tests the converter alone, with no server. The zone is fixed so that due times convert the same
// wherever the tests run, and TearDown resets it so that later tests do not inherit it.
class ToDoDavConverterTest : public ::testing::Test {
protected:
    void SetUp() override { SetTimeZone("Europe/Paris"); }
    void TearDown() override { SetTimeZone(nullptr); }

    const tasks::ToDoDavConverter converter{"Waiting"};
};

TEST_F(ToDoDavConverterTest, ItemsComeBackAsTheyWentWithTheSyncsIdentity) {
    // Sixty items are one full round of the cycles in EveryKindOfItem: priority with status
    // repeats after 20, texts after 6, due dates after 5 and the foreign properties after 10.
    for (const RecordData& item : EveryKindOfItem(60)) {
        const std::string body = converter.ToBody(item, "uid-7", 1'800'000'000);
        // The body may depend on the arguments alone; the current time or a random value in it
        // would fail here.
        EXPECT_EQ(converter.ToBody(item, "uid-7", 1'800'000'000), body) << "not the same twice";
        const std::optional<dav::DavConverter::Decoded> read = converter.FromBody(body);
        ASSERT_TRUE(read) << body;
        EXPECT_EQ(read->uid, "uid-7");
        EXPECT_EQ(read->changed, 1'800'000'000);
        EXPECT_EQ(read->data, item) << body << FieldsDiffer(read->data, item);
    }
}

TEST_F(ToDoDavConverterTest, TheCopysUidAndStampsReplaceTheItemsOwn) {
    RecordData item = EveryKindOfItem(1).front();
    // These extras hold a UID and a change stamp of their own. Written out beside those of the
    // sync they would give the object two of each, so ToBody has to leave them out and keep the
    // DESCRIPTION.
    item.Set(tasks::kIcalExtrasTag, "UID:foreign\r\nLAST-MODIFIED:20200101T000000Z\r\nDESCRIPTION:kept");
    // The line break in this uid would start a SUMMARY property of its own if it were written raw.
    // It has to be escaped, and it reads back as a single newline, without the carriage return.
    const std::string body = converter.ToBody(item, "odd\r\nSUMMARY:injected", 1'800'000'000);
    EXPECT_EQ(body.find("foreign"), std::string::npos) << body;
    EXPECT_EQ(body.find("20200101T000000Z"), std::string::npos) << body;
    EXPECT_EQ(body.find("\r\nSUMMARY:injected"), std::string::npos) << body;
    const std::optional<dav::DavConverter::Decoded> read = converter.FromBody(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uid, "odd\nSUMMARY:injected");
    ASSERT_NE(read->data.Find(tasks::kIcalExtrasTag), nullptr);
    EXPECT_EQ(*read->data.Find(tasks::kIcalExtrasTag), "DESCRIPTION:kept");

    // What other clients write: DTSTAMP alone tells the change; an event or two
    // to-dos in one object are no item of the list.
    const std::string todo = "BEGIN:VTODO\r\nUID:x\r\nDTSTAMP:20270115T080000Z\r\nSUMMARY:S\r\nEND:VTODO\r\n";
    const auto calendar = [](const std::string& inner) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n" + inner + "END:VCALENDAR\r\n";
    };
    const std::optional<dav::DavConverter::Decoded> stamped = converter.FromBody(calendar(todo));
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->uid, "x");
    // 08:00 UTC on 15 January 2027 is 1,800,000,000 seconds after the start of 1970. The Z makes
    // the stamp UTC, so the Paris zone of the fixture must not shift it.
    EXPECT_EQ(stamped->changed, 1'800'000'000);
    EXPECT_FALSE(converter.FromBody(calendar(todo + todo)));
    EXPECT_FALSE(converter.FromBody(
        calendar("BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20270115T080000Z\r\nDTSTART:20270115T080000Z\r\nEND:VEVENT\r\n")));
    EXPECT_FALSE(converter.FromBody("BEGIN:VCARD\r\nEND:VCARD\r\n"));
}

// Gives each test a Radicale server with a calendar and an address book, and a folder for its
// to-do files. Without radicale installed, SetUp skips and the test body does not run.
class ToDoServerSyncTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        if (!RadicaleServer::Installed()) {
            GTEST_SKIP() << "radicale is not installed";
        }
        ASSERT_TRUE(server_.Running());
        // MakeCollection gives a value that tests true when it fails, hence ASSERT_FALSE.
        ASSERT_FALSE(client_.MakeCollection(server_.CollectionUrl("tasks"), dav::DavKind::kCalendar, "Tasks"));
        // An address book beside it, which no to-do list is ever bound to.
        ASSERT_FALSE(
            client_.MakeCollection(server_.CollectionUrl("contacts"), dav::DavKind::kAddressBook, "Contacts"));
    }

    ProgramRun ToDo(std::vector<std::string> args) { return run_(VELCORE_TODO, std::move(args)); }

    // The order of these members matters: client_ is built from the address of server_, and run_
    // from dir_ and server_, so both must be constructed before and destroyed after them.
    RadicaleServer server_;
    dav::DavClient client_{dav::DavAccount{server_.Url(), RadicaleServer::kUser, RadicaleServer::kPassword}};
    TempDir dir_;
    AccountRun run_{dir_, server_};
};

TEST_F(ToDoServerSyncTest, AHundredItemsGoUpAndComeDownTheSame) {
    const std::string a = dir_.File("a.TD");
    const std::string b = dir_.File("b.TD");
    std::vector<std::string> before;
    {
        // The block closes the store before the program opens the same file.
        tasks::ToDoStore store(a);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        for (const RecordData& item : EveryKindOfItem(100)) {
            const RecordPtr record = store.NewRecord(item);
            store.CommitRecord(*record);
        }
        // Read back from the file, not taken from the generated list, so that both sides of the
        // later comparison have gone through a store.
        before = ItemsOf(store);
    }
    // No collection is named here, so the program has to settle on "tasks" by itself, although the
    // account also holds the address book.
    const ProgramRun up = ToDo({a, "sync", "--server"});
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_NE(up.out.find("0 records from " + server_.CollectionUrl("tasks") + ", 100 to it"), std::string::npos)
        << up.out;
    // The file b.TD does not exist yet; the program makes it and fills it from the server.
    const ProgramRun down = ToDo({b, "sync", "--server", "--collection", server_.CollectionUrl("tasks")});
    ASSERT_EQ(down.status, 0) << down.err;
    EXPECT_NE(down.out.find("100 records from"), std::string::npos) << down.out;
    {
        tasks::ToDoStore store(b);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        EXPECT_EQ(ItemsOf(store), before);
    }
    // A further sync of either file must move nothing. This shows that the first one recorded what
    // both sides hold, and for b that the collection need not be named again.
    for (const std::string& file : {a, b}) {
        const ProgramRun again = ToDo({file, "sync", "--server"});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out.find("0 records from " + server_.CollectionUrl("tasks") +
                                 ", 0 to it, 0 deletions, 0 conflict"),
                  std::string::npos)
            << file << ": " << again.out;
    }
    // Naming the address book outright must fail with status 1 and not bind the new file to it.
    const ProgramRun book =
        ToDo({dir_.File("c.TD"), "sync", "--server", "--collection", server_.CollectionUrl("contacts")});
    EXPECT_EQ(book.status, 1);
    EXPECT_NE(book.err.find("is not a collection of the account"), std::string::npos) << book.err;
    const ProgramRun stray = ToDo({a, "sync", "--server", "other.TD"});
    EXPECT_EQ(stray.status, 1);
    EXPECT_NE(stray.err.find("sync --server takes no \"other.TD\""), std::string::npos) << stray.err;
}

}  // namespace
}  // namespace vel::test
