/*
 * Creates calendars through the application and compares the events they receive with those of a
 * holiday file. A test first puts a holiday file in place, or leaves it out, then calls
 * NewCalendar, which makes New.CL and returns its events, and finally looks at Messages for what
 * the user was told. The holiday file is found when the calendar is created, so it must be written
 * before that call. The last test uses the holiday file of the build and checks real dates over
 * three years.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <velcore/DateText.h>
#include <velcore/HostShell.h>

#include "CalendarFixture.h"
#include "core/HolidayFile.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventFields.h"

namespace cal::test {
namespace {

std::vector<vel::RecordPtr> AllEvents(CalendarStore& store) {
    vel::RecordList records;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns one;
    // on failure the list is handed back as it is.
    EXPECT_EQ(store.QueryAll(records), 0);
    return records;
}

class HolidayTest : public CalendarFixture {
protected:
    // Where a user's own holiday file lies: it comes before the installed one.
    std::string OwnHolidayPath() {
        return host_.Shell().ModuleDataDirectory(App().Module()) + "HOLIDAYS.CL";
    }

    // A holiday file of every kind of event, whose ids start after deleted ones so
    // that a copy cannot keep them by chance.
    void WriteHolidayFile(const std::string& path) {
        CalendarStore store(path);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        for (int i = 0; i < 3; ++i) {
            store.DeleteRecord(*AddOneTime(store, kToday, "gone"));
        }
        AddOneTime(store, kToday + 5 * kDay, "Solstice party", 3);
        AddEvent(store, [&](const vel::RecordPtr& record) {
            EventAccessor event(record);
            // The banner starts four days from today and lasts eight days; placement and colour
            // are set too, so that a copy losing either would differ.
            event.MakeBanner(kToday + 4 * kDay, 8 * kDay, BannerPlacement{12, 60});
            event.SetBannerColour(Colour{49344, 65535, 49344});
            event.SetFieldText(vel::kTextTag, "Holiday week");
        });
        AddEvent(store, [&](const vel::RecordPtr& record) {
            EventAccessor event(record);
            event.InitEvent(kOneTimeEvent, kToday, 0, 0, 0);
            event.SetFieldText(vel::kTextTag, "Market day");
            RecurrenceIterator series(record);
            // A weekly series without an end that skips day 7 and adds day 9, so it falls on days
            // 0, 9, 14, 21 and so on. A copy that took only the rule would give day 7 back.
            series.SetRule(kRepeatWeekly, kToday, vel::kNoLimit, 0, 0);
            series.ExcludeDate(kToday + 7 * kDay);
            series.IncludeDate(kToday + 9 * kDay);
        });
        store.CloseDatabaseFile();
    }

    // Creates a calendar the way the user does and returns its events.
    std::vector<vel::RecordPtr> NewCalendar() {
        // The name is fixed, so a test that calls this twice must close and remove New.CL in
        // between.
        const std::string path = DataPath("New.CL");
        EXPECT_EQ(App().NewDocument(path, 0), 0);
        CalendarDocument* doc = Document(path);
        // A document that is not open gives the same empty list as a calendar without events; the
        // check on NewDocument above tells the two apart when creation failed.
        return doc ? AllEvents(*doc->Events()) : std::vector<vel::RecordPtr>{};
    }

    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const vel::ScriptedDialogs::Shown& shown : Dialogs().History()) {
            texts.push_back(shown.text);
        }
        return texts;
    }
};

TEST_F(HolidayTest, ANewCalendarReceivesEveryHolidayUnchangedWithNewIds) {
    WriteHolidayFile(OwnHolidayPath());
    // Taken before the calendar is made and compared at the end, which shows that copying leaves
    // the user's file untouched.
    const std::string before = vel::test::ReadFileBytes(OwnHolidayPath());
    const std::vector<vel::RecordPtr> copied = NewCalendar();

    CalendarStore holidays(OwnHolidayPath());
    // Opened read-only so that looking at the originals does not itself change the bytes compared
    // below.
    ASSERT_EQ(holidays.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly), 0);
    const std::vector<vel::RecordPtr> originals = AllEvents(holidays);
    // The party, the banner and the market day; the three deleted events must not come along.
    ASSERT_EQ(copied.size(), 3u);
    ASSERT_EQ(copied.size(), originals.size());
    std::set<vel::RecordId> originalIds;
    // Copies and originals are paired by position, so this also expects the copy to keep the order
    // of the holiday file.
    for (size_t i = 0; i < originals.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copied[i]->Data(), originals[i]->Data());
        originalIds.insert(originals[i]->Id());
    }
    for (const vel::RecordPtr& copy : copied) {
        EXPECT_EQ(originalIds.count(copy->Id()), 0u) << "copies are new records";
    }
    EXPECT_TRUE(Messages().empty());
    holidays.CloseDatabaseFile();
    EXPECT_EQ(vel::test::ReadFileBytes(OwnHolidayPath()), before);
}

TEST_F(HolidayTest, WithThePreferenceOffANewCalendarIsEmptyAndNothingIsSaid) {
    WriteHolidayFile(OwnHolidayPath());
    App().SetUseHolidayFile(0);
    EXPECT_TRUE(NewCalendar().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HolidayTest, AMissingOrUnreadableHolidayFileIsToldAndTheCalendarStaysEmpty) {
    const std::string missing =
        "Holidays will not appear in this calendar because the file 'Holidays' was not found.";
    EXPECT_TRUE(NewCalendar().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{missing});
    // The first calendar is closed and deleted so that its name is free again, and the history is
    // cleared so that the next comparison sees one message and not two.
    Close(DataPath("New.CL"));
    std::filesystem::remove(DataPath("New.CL"));
    Dialogs().ClearHistory();

    // The 16-byte SQLite file header followed by 4000 filler bytes: it looks like a database by
    // its start but cannot be read as one. The zero byte is added as a char, since a string
    // literal passed to std::string would end at it.
    const std::string damaged = std::string("SQLite format 3") + '\0' + std::string(4000, '\x5a');
    vel::test::WriteFileBytes(OwnHolidayPath(), damaged);
    EXPECT_TRUE(NewCalendar().empty());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Holidays will not appear in this calendar because the "
                                       "file 'Holidays' could not be opened."});
    EXPECT_EQ(vel::test::ReadFileBytes(OwnHolidayPath()), damaged);
    // The user's file is still the one chosen although it is damaged; it does not give way to
    // another path.
    EXPECT_EQ(HolidayFile(App()).Path(), OwnHolidayPath());
}

TEST_F(HolidayTest, FilesOpenedWithTheOptionGetNoHolidays) {
    WriteHolidayFile(OwnHolidayPath());
    const std::string path = DataPath("Option.CL");
    ASSERT_EQ(App().OpenDocumentWithOption(path, 1), 0);
    // The preference is still on, so the empty calendar below is the work of the option and not of
    // the preference.
    EXPECT_EQ(App().UseHolidayFile(), 1);
    Close(path);
    CalendarStore store(path);
    ASSERT_EQ(store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly), 0);
    EXPECT_TRUE(AllEvents(store).empty());
}

// The holiday calendar that ships with the plug-in, as the build wrote it.
TEST_F(HolidayTest, TheShippedHolidaysFallOnTheirDates) {
    const std::string installed = host_.Shell().Directories().shared + "datebook/HOLIDAYS.CL";
    std::filesystem::create_directories(host_.Shell().Directories().shared + "datebook");
    std::filesystem::copy_file(VEL_HOLIDAY_FILE, installed);
    // This test writes no file of the user's own, so the installed one is chosen.
    EXPECT_EQ(HolidayFile(App()).Path(), installed);
    const std::vector<vel::RecordPtr> copied = NewCalendar();
    EXPECT_TRUE(Messages().empty());
    EXPECT_GE(copied.size(), 10u);

    struct Year {
        int year;
        std::vector<std::string> dates;  // "text month/day", in date order
    };
    // The lists shrink going back, from eleven holidays in 2026 to nine in 1985 and five in 1950,
    // so a holiday that appears before its first year fails the test as surely as a missing one.
    const Year years[] = {
        {2026,
         {"New Year's Day 1/1", "Martin Luther King Jr. Day 1/19", "Presidents' Day 2/16",
          "Easter Sunday 4/5", "Memorial Day 5/25", "Independence Day 7/4", "Labor Day 9/7",
          "Columbus Day 10/12", "Veterans Day 11/11", "Thanksgiving 11/26", "Christmas 12/25"}},
        {1985,
         {"New Year's Day 1/1", "Presidents' Day 2/18", "Memorial Day 5/27", "Independence Day 7/4",
          "Labor Day 9/2", "Columbus Day 10/14", "Veterans Day 11/11", "Thanksgiving 11/28",
          "Christmas 12/25"}},
        {1950,
         {"New Year's Day 1/1", "Independence Day 7/4", "Labor Day 9/4", "Thanksgiving 11/23",
          "Christmas 12/25"}},
    };
    CalendarStore& store = *Document(DataPath("New.CL"))->Events();
    for (const Year& year : years) {
        SCOPED_TRACE(year.year);
        vel::TimeValue first = 0, last = 0;
        ASSERT_TRUE(vel::ParseDate("1/1/" + std::to_string(year.year), first));
        ASSERT_TRUE(vel::ParseDate("12/31/" + std::to_string(year.year), last));
        OccurrenceSpan span(first, last);
        // With false the banners stay out, so the holiday weeks do not show up among the dates
        // listed.
        ASSERT_EQ(span.Fill(store, false), 0);
        std::vector<std::string> dates;
        for (size_t i = 0; i < span.DateCount(); ++i) {
            for (const Occurrence& line : span.LinesOn(i)) {
                const std::string date = vel::FormatDate(span.DateAt(i));
                // Cuts the year off at the last slash: "1/19/2026" becomes "1/19".
                dates.push_back(EventAccessor(line.event).GetRecordText() + " " +
                                date.substr(0, date.rfind('/')));
            }
        }
        EXPECT_EQ(dates, year.dates);
    }
    // The holiday weeks are banners, over eight dates from 24 December.
    vel::TimeValue christmasEve = 0;
    ASSERT_TRUE(vel::ParseDate("12/24/2026", christmasEve));
    OccurrenceSpan week(christmasEve - kDay, christmasEve + 8 * kDay);
    ASSERT_EQ(week.Fill(store, true), 0);
    for (size_t i = 0; i < week.DateCount(); ++i) {
        // The span begins one day early, so index 0 is 23 December, 1 to 8 are 24 to 31 December,
        // and 9 is 1 January. The dates at both ends must have no banner.
        const bool covered = i >= 1 && i <= 8;
        size_t banners = 0;
        for (const Occurrence& line : week.LinesOn(i)) {
            banners += EventAccessor(line.event).Kind() == kBannerEvent ? 1 : 0;
        }
        EXPECT_EQ(banners, covered ? 1u : 0u) << "date " << i;
    }
}

}  // namespace
}  // namespace cal::test
