// The record class of calendar stores: its one-line description and emptiness, with
// and without the calendar's application.

#include <gtest/gtest.h>

#include <memory>

#include <velcore/DateText.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>

#include "EventFixture.h"
#include "core/CalendarApp.h"
#include "core/CalendarRecord.h"
#include "core/Privacy.h"
#include "rules/EventAccessor.h"

namespace cal::test {
namespace {

// Adds a timed-event helper to the event fixture. Describe reads the application's preferences
// when there is one, so a test that needs them creates a WithCalendarApp locally and the others
// run without.
class CalendarRecordTest : public EventFixture {
protected:
    // The setting is global, and the expected texts such as "9:00am" are in 12-hour form.
    void TearDown() override { vel::SetUses24HourClock(false); }

    vel::RecordPtr Timed(vel::TimeValue start, vel::TimeValue duration, std::string_view text) {
        // NewEvent leaves the event untimed, so the timed flag and the duration are added here
        // through the accessor, which writes to the record itself.
        const vel::RecordPtr record = NewEvent(kOneTimeEvent, start, text);
        EventAccessor event(record);
        event.SetTimed(true);
        event.SetDuration(duration);
        return record;
    }
};

// The calendar's application, built from the plug-in's own classes in a host of its
// own, for the preferences Describe reads.
class WithCalendarApp {
public:
    // Runs after the members are initialized, so the host already stands when the application is
    // built. Saved preferences are not loaded here.
    WithCalendarApp() {
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<CalendarApp>(descriptor_);
        descriptor_.app = app_.get();
    }
    ~WithCalendarApp() {
        // The application is destroyed before its resources are closed; the host and then its
        // folder follow as the members are destroyed in reverse order.
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
    }
    CalendarApp& App() { return *app_; }

private:
    vel::test::TempDir root_;
    vel::HostEnvironment host_{vel::HostEnvironment::Options::UnderRoot(root_.Path())};
    MiniAppInfo descriptor_{};
    std::unique_ptr<CalendarApp> app_;
};

TEST_F(CalendarRecordTest, TheStoreMakesCalendarRecords) {
    EXPECT_NE(std::dynamic_pointer_cast<CalendarRecord>(store.NewRecord()), nullptr);
    const vel::RecordPtr event = NewEvent(kOneTimeEvent, Day(2026, 5, 5), "Dentist");
    store.CommitRecord(*event);
    // The id is kept because the record has to be found again after reopening, when the store
    // makes it from the file and not through NewRecord.
    const vel::RecordId id = event->Id();
    store.CloseDatabaseFile();
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    EXPECT_NE(std::dynamic_pointer_cast<CalendarRecord>(store.FindRecordById(id)), nullptr);
}

TEST_F(CalendarRecordTest, DescribeWithoutAnApplication) {
    const vel::TimeValue may5 = Day(2026, 5, 5);
    struct Case {
        const char* name;
        vel::RecordPtr event;
        std::string expected;
    };
    const vel::RecordPtr untimedAt9 = NewEvent(kOneTimeEvent, may5 + 9 * 3600, "Lunch");
    const vel::RecordPtr privateEvent = Timed(may5 + 9 * 3600, 3600, "Secret");
    // The flag stays with the record although the accessor is a temporary. Only the text is
    // masked: the times and the date still show.
    EventAccessor(privateEvent).SetPrivate(true);
    const Case cases[] = {
        {"timed: range, text, date", Timed(may5 + 9 * 3600, 3600, "Dentist"),
         "9:00am-10:00am Dentist (5/5/2026)"},
        {"untimed: no time even off midnight", untimedAt9, "Lunch (5/5/2026)"},
        {"private text is hidden", privateEvent, "9:00am-10:00am Private (5/5/2026)"},
        {"no text", NewEvent(kOneTimeEvent, may5, ""), " (5/5/2026)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.event->Describe(), c.expected);
        EXPECT_EQ(c.event->DescribeAgain(), c.expected);
    }
    // Starts outside 1905-2038, read from a damaged file: a text, whatever it says.
    for (const vel::TimeValue start : {0u, 31622399u, 4260297600u, 4294967295u}) {
        SCOPED_TRACE(start);
        const std::string text = Timed(start, 0xFFFFFFFF, "Far")->Describe();
        EXPECT_NE(text.find("Far ("), std::string::npos) << text;
    }
}

TEST_F(CalendarRecordTest, DescribeFollowsTheApplicationsPreferenceAndPrivacySwitch) {
    WithCalendarApp calendar;
    // 5400 seconds are 90 minutes, so the range runs from 9:00 to 10:30.
    const vel::RecordPtr event = Timed(Day(2026, 5, 5) + 9 * 3600, 5400, "Dentist");
    EventAccessor(event).SetPrivate(true);
    EXPECT_EQ(event->Describe(), "9:00am-10:30am Private (5/5/2026)");
    // The same record is described again after each change, so the text must follow the
    // application's current state and not one remembered from the first call. The switch lifts the
    // mask although the event itself stays private.
    calendar.App().showAllPrivate = 1;
    EXPECT_EQ(event->Describe(), "9:00am-10:30am Dentist (5/5/2026)");
    calendar.App().SetShowEndTime(0);
    EXPECT_EQ(event->Describe(), "9:00am Dentist (5/5/2026)");
    EXPECT_FALSE(IsMasked(EventAccessor(event)));
}

TEST_F(CalendarRecordTest, IsEmpty) {
    // A bare record counts as empty until something is set: the timed flag alone is enough, and so
    // is being made by NewEvent, even with an empty text.
    const vel::RecordPtr timedWithoutText = store.NewRecord();
    EventAccessor(timedWithoutText).SetTimed(true);
    struct Case {
        const char* name;
        vel::RecordPtr event;
        bool empty;
    };
    const Case cases[] = {
        {"untimed without text", store.NewRecord(), true},
        {"timed without text", timedWithoutText, false},
        {"untimed with an empty text", NewEvent(kOneTimeEvent, Day(2026, 5, 5), ""), false},
        {"untimed with text", NewEvent(kOneTimeEvent, Day(2026, 5, 5), "Tea"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.event->IsEmpty(), c.empty);
    }
}

}  // namespace
}  // namespace cal::test
