// The calendar's events as CalDAV objects, without a server: every kind of event
// comes back as it went, the object's UID and change time are the sync's, and what
// another program wrote is read for its event alone.
#include <gtest/gtest.h>

#include <velcore/Clock.h>

#include "CalendarEvents.h"
#include "TempDir.h"
#include "core/CalendarStore.h"
#include "ical/CalendarDavConverter.h"
#include "rules/EventAccessor.h"

namespace vel::test {
namespace {

class CalendarDavConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTimeZone("Europe/Paris");
        PinClock(kFirstValidTime + 3'800'000'000u);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
    }
    void TearDown() override {
        UseSystemClock();
        SetTimeZone(nullptr);
    }

    TempDir dir;
    cal::CalendarStore store{dir.File("a.CL")};
    cal::CalendarDavConverter converter;
};

// Every event read back falls on the same dates with the same fields; a series may
// come back starting at its first date rather than before it, and from then on it
// comes back byte for byte, so that two files never pass it back and forth.
TEST_F(CalendarDavConverterTest, EveryKindOfEventComesBackAsItWent) {
    AddEveryKindOfEvent(store, 240);
    RecordList all;
    ASSERT_EQ(store.QueryAll(all), 0);
    cal::CalendarStore back(dir.File("b.CL"));
    ASSERT_EQ(back.StoreCreate(), 0);
    ASSERT_EQ(back.OpenDatabaseFile(), 0);
    for (const RecordPtr& record : all) {
        const std::string uid = "uid-" + std::to_string(record->Id());
        const std::string body = converter.ToBody(record->Data(), uid, 1'800'000'000);
        ASSERT_FALSE(body.empty()) << record->Id();
        EXPECT_EQ(converter.ToBody(record->Data(), uid, 1'800'000'000), body) << "not the same twice";
        const std::optional<dav::DavConverter::Decoded> read = converter.FromBody(body);
        ASSERT_TRUE(read) << body;
        EXPECT_EQ(read->uid, uid);
        EXPECT_EQ(read->changed, 1'800'000'000);
        const std::optional<dav::DavConverter::Decoded> again =
            converter.FromBody(converter.ToBody(read->data, uid, 1'800'000'000));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->data.Encode(), read->data.Encode()) << body;
        RecordPtr copy = back.NewRecord(read->data);
        back.CommitRecord(*copy);
    }
    EXPECT_EQ(OccurrencesOf(back), OccurrencesOf(store));
}

TEST_F(CalendarDavConverterTest, PrivateTextTravelsWhole) {
    RecordPtr record = store.NewRecord();
    cal::EventAccessor event(record);
    event.InitEvent(cal::kOneTimeEvent, kFirstValidTime + 100 * kSecondsPerDay, 0, 0,
                    cal::EventAccessor::kPrivateFlag);
    event.SetFieldText(kTextTag, "Interview at the bank");
    const std::string body = converter.ToBody(record->Data(), "u", 0);
    EXPECT_NE(body.find("SUMMARY:Interview at the bank"), std::string::npos) << body;
    EXPECT_NE(body.find("CLASS:PRIVATE"), std::string::npos) << body;
}

TEST_F(CalendarDavConverterTest, AnotherProgramsObjectIsReadForItsEvent) {
    const std::string foreign =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
        "BEGIN:VEVENT\r\nUID:abc@other\r\nDTSTAMP:20270101T000000Z\r\nLAST-MODIFIED:20270102T030405Z\r\n"
        "DTSTART;VALUE=DATE:20270105\r\nRRULE:FREQ=WEEKLY;BYDAY=TU\r\nSUMMARY:Choir\r\n"
        "LOCATION:Church hall\r\nX-OTHER-COLOR:teal\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:abc@other\r\nRECURRENCE-ID;VALUE=DATE:20270112\r\n"
        "DTSTART;VALUE=DATE:20270113\r\nSUMMARY:Choir moved\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const std::optional<dav::DavConverter::Decoded> read = converter.FromBody(foreign);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uid, "abc@other");
    EXPECT_EQ(read->changed, 1798859045);  // 2027-01-02 03:04:05 UTC
    RecordPtr record = store.NewRecord(read->data);
    const cal::ConstEventAccessor event{ConstRecordAccessor(record.get())};
    EXPECT_EQ(event.Kind(), cal::kRepeatingEvent);
    EXPECT_EQ(event.GetRecordText(), "Choir");

    // Written back under the sync's UID, with what the calendar has no field for.
    const std::string again = converter.ToBody(read->data, "abc@other", read->changed);
    EXPECT_NE(again.find("LOCATION:Church hall"), std::string::npos) << again;
    EXPECT_NE(again.find("X-OTHER-COLOR:teal"), std::string::npos) << again;
    EXPECT_NE(again.find("UID:abc@other"), std::string::npos) << again;
    EXPECT_EQ(again.find("UID:", again.find("UID:") + 1), std::string::npos) << "one UID: " << again;
    EXPECT_NE(again.find("LAST-MODIFIED:20270102T030405Z"), std::string::npos) << again;
}

TEST_F(CalendarDavConverterTest, ObjectsThatAreNoEventAreNotRead) {
    const char* const bodies[] = {
        "",
        "not iCalendar at all",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t\r\nSUMMARY:Milk\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nSUMMARY:No start\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART;VALUE=DATE:18800101\r\n"
         "SUMMARY:Too early\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART;VALUE=DATE:20270101\r\n",
    };
    for (const char* body : bodies) {
        EXPECT_FALSE(converter.FromBody(body)) << body;
    }
}

}  // namespace
}  // namespace vel::test
