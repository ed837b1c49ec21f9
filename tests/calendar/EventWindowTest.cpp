// The Event Window: opening and loading an event, the times typed in its places, the
// alarm and repeat popups, the keys, the private switch, and what closing stores,
// with the series changes of a repeating event.
#include <gtest/gtest.h>

#include <velcore/AlarmRecord.h>
#include <velcore/HostCommandQueue.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostMenus.h>
#include <velcore/PrivacyPassword.h>
#include <velcore/ProfileFile.h>

#include "EventWindowFixture.h"
#include "FakeNotifier.h"
#include "core/AlarmQueue.h"
#include "core/Privacy.h"
#include "views/DatePicker.h"
#include "views/EventWindowList.h"
#include "views/SingleDateCalendar.h"

namespace cal::test {
namespace {

using Field = EventPanel::Field;

// Two preferences are set before the window opens because a new event is loaded from them at that
// moment. The 24th is chosen because its weekday, its place in the month and its month all show in
// the captions: December 2026 has Thursdays on the 3rd, 10th, 17th and 24th, hence "4th Thursday
// of December".
TEST_F(EventWindowTest, ANewEventStartsWithTheDefaultsOfNewEventsAndIsStoredOnlyOnClosing) {
    App().SetAlarmedEvents(1);
    App().SetAlarmTimeBefore(10);
    const vel::TimeValue thursday = Day(2026, 12, 24);
    EventWindow& window = OpenNew(thursday);
    EXPECT_TRUE(window.IsNew());
    const EventAccessor event(window.Event());
    EXPECT_EQ(event.Kind(), kOneTimeEvent);
    EXPECT_EQ(event.Start(), thursday);
    // Until the event closes, this field holds just the mark 1 for "on". Closing replaces it with
    // the time to ring, as the tests with a FakeNotifier check.
    EXPECT_EQ(event.Alarm(), 1u);
    EXPECT_EQ(event.AlarmLead(), 10 * kMinute);
    EXPECT_EQ(window.Event()->Id(), 0u) << "nothing is in the file before it closes";
    EXPECT_EQ(window.WindowName(false), "Event: Thursday");
    EXPECT_EQ(window.WindowName(true), "Views.CL");
    EXPECT_EQ(window.Focus(), &window.Panel().Editor());
    EXPECT_FALSE(window.IsTimed());
    EXPECT_TRUE(window.Panel().Bar().IsUntimed());
    // The alarm of a new event is on, 10 "minutes before".
    EXPECT_TRUE(window.AlarmOn());
    EXPECT_TRUE(window.Panel().ShowsAlarmOn());
    EXPECT_EQ(window.Panel().AlarmPopup().Chosen(), EventWindow::kMinutes);
    EXPECT_EQ(window.Panel().AmountField().Text(), "10");
    EXPECT_EQ(window.Panel().DateField().Text(), "12/24/2026");
    EXPECT_EQ(window.Panel().Picker().Calendar().GetDate(), thursday);
    // The repeat rules are named for the date.
    const vel::HostPopupMenu& repeat = window.Panel().RepeatPopup();
    EXPECT_EQ(repeat.Chosen(), kRepeatNone);
    EXPECT_EQ(repeat.ItemAt(kRepeatMwfTth).caption, "every Tue, Thurs");
    EXPECT_EQ(repeat.ItemAt(kRepeatWeekly).caption, "every Thursday");
    EXPECT_EQ(repeat.ItemAt(kRepeatFortnightly).caption, "every other Thursday");
    EXPECT_EQ(repeat.ItemAt(kRepeatNthWeekdayOfMonth).caption, "4th Thursday of month");
    EXPECT_EQ(repeat.ItemAt(kRepeatNthWeekdayOfYear).caption, "4th Thursday of December");
    EXPECT_EQ(repeat.ItemAt(kRepeatDaily).caption, "every day");
    EXPECT_FALSE(repeat.ItemAt(kRepeatSpecial).enabled);
    // Every new event has a window of its own.
    EXPECT_NE(&OpenNew(thursday), &window);
}

// Opening an event that already has a window must give back that same window, not a second one.
// The count is taken after the first opening, so it has to hold through the repeated request and
// through both refusals.
TEST_F(EventWindowTest, AnEventHasOneWindowAndMaskedEventsAndBannersHaveNone) {
    const vel::RecordPtr dentist = AddDentist(Events());
    EventWindow& window = Open(dentist, kTuesday);
    const size_t windows = Doc().WindowCount();
    EXPECT_EQ(Doc().ShowEvent(dentist, kTuesday, nullptr), &window);
    EXPECT_EQ(Doc().WindowCount(), windows);
    EXPECT_EQ(window.SelectedRecord(), dentist->Id());
    const vel::RecordPtr secret =
        AddOneTime(Events(), kTuesday, "Secret", EventAccessor::kPrivateFlag);
    // A masked event is refused while private text is hidden: ShowEvent gives null and the user is
    // told which setting to change. Callers must be ready for the null.
    EXPECT_EQ(Doc().ShowEvent(secret, kTuesday, nullptr), nullptr);
    EXPECT_NE(Dialogs().LastMessage().find("Show All Private Text"), std::string::npos);
    const vel::RecordPtr fair = AddBanner(Events(), kTuesday, 2 * kDay, "Fair");
    EXPECT_EQ(Doc().ShowEvent(fair, kTuesday, nullptr), nullptr);
    EXPECT_EQ(Doc().WindowCount(), windows);
}

// The dentist runs from 9:30 for 90 minutes, so the end must read 11:00am. The window's times
// count seconds from midnight (34200 and 39600 here), while the record's start also carries the
// date.
TEST_F(EventWindowTest, ATimedEventShowsItsTimesEverywhereAndClosingUnchangedStoresNothing) {
    const vel::RecordPtr dentist = AddDentist(Events());
    const vel::RecordData before = dentist->Data();
    EventWindow& window = Open(dentist, kTuesday);
    const EventPanel& panel = window.Panel();
    EXPECT_EQ(panel.Editor().Text(), "9:30am Dentist");
    EXPECT_EQ(panel.StartField().Text(), "9:30am");
    EXPECT_EQ(panel.EndField().Text(), "11:00am");
    EXPECT_EQ(window.StartTime(), 9 * kHour + 30 * kMinute);
    EXPECT_EQ(window.EndTime(), 11 * kHour);
    EXPECT_EQ(panel.Bar().Start(), window.StartTime());
    EXPECT_EQ(panel.Bar().End(), window.EndTime());
    EXPECT_EQ(panel.Bar().FirstHour(), 9);
    EXPECT_FALSE(window.AlarmOn());
    EXPECT_EQ(panel.AlarmPopup().Chosen(), EventWindow::kAlarmOff);
    EXPECT_FALSE(panel.ShowsAlarmOn());
    EXPECT_FALSE(panel.FindLinkButton().IsEnabled()) << "it has no link";
    // Gives the window's timer time to run, so the comparison below also covers what the timer
    // does to fields nobody has touched. The whole record data is compared, not just the times.
    Wait(3);
    CloseBox(window);
    EXPECT_EQ(dentist->Data(), before);
    // Without a duration, the end is the default duration after the start.
    App().SetDefaultDuration(45);
    // This event has a start but no stored duration. The window shows 12:45pm as the end, from the
    // 45 minutes of the preference, yet HasDuration stays false, so closing must not write those
    // 45 minutes into the record.
    const vel::RecordPtr lunch = AddTimed(Events(), kTuesday + 12 * kHour, "Lunch");
    EventWindow& noon = Open(lunch, kTuesday);
    EXPECT_EQ(noon.EndTime(), 12 * kHour + 45 * kMinute);
    EXPECT_FALSE(noon.HasDuration());
    CloseBox(noon);
    EXPECT_FALSE(EventAccessor(lunch).HasDuration()) << "an end not given is not stored";
}

TEST_F(EventWindowTest, AnEndBeforeTheStartIsTakenTwelveHoursLaterOrRefusedWithABeep) {
    EventWindow& window = OpenNew();
    // A window opens with the focus in its text, so typing needs no click first. The time at the
    // head of the text becomes the start when Tab applies the field.
    Type(window, "3:00pm Meeting");
    Key(window, vel::HostEvent::kKeyTab, vel::HostEvent::kCharTab);
    // Every end in the table is measured from this 15:00, so the test stops here if the start is
    // wrong.
    ASSERT_EQ(window.StartTime(), 15 * kHour);
    EXPECT_EQ(window.EndTime(), 16 * kHour) << "the default duration";
    struct Case {
        const char* typed;
        vel::TimeValue end;
        const char* shown;
        int beeps;
    };
    // An end before 15:00 is tried again twelve hours later. "4:00" becomes 16:00 and "11:45"
    // becomes 23:45. "2:00" gives 14:00 and "12:30am" gives 12:30, both still too early, so they
    // beep and the end falls back to the start. An empty field gives the same end without a beep.
    const Case cases[] = {
        {"2:00", 15 * kHour, "3:00pm", 1},  // 14:00 is still before the start
        {"4:00", 16 * kHour, "4:00pm", 0},    {"5:30pm", 17 * kHour + 30 * kMinute, "5:30pm", 0},
        {"12:30am", 15 * kHour, "3:00pm", 1}, {"11:45", 23 * kHour + 45 * kMinute, "11:45pm", 0},
        {"", 15 * kHour, "3:00pm", 0},  // nothing: the end is the start
    };
    // One window serves all the cases, so each starts from the end the case before it left. That
    // is how "12:30am" after "5:30pm" shows that a refused end becomes the start, 15:00, and does
    // not keep the earlier 17:30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The host's count of beeps runs on through the cases, so each one compares it with its
        // own starting value.
        const int beeps = Front().Beeps();
        Enter(window, Field::kEnd, c.typed);
        EXPECT_EQ(window.EndTime(), c.end);
        EXPECT_EQ(window.Panel().EndField().Text(), c.shown);
        EXPECT_EQ(window.Panel().Bar().End(), c.end);
        EXPECT_EQ(Front().Beeps() - beeps, c.beeps);
        EXPECT_EQ(window.Duration(), c.end - 15 * kHour);
    }
}

// A start or end typed in its field is shown in the host's time format once the field
// is committed (Tab, Return), on either clock; the timer leaves the text as typed.
TEST_F(EventWindowTest, TypedTimesReadInTheHostsFormatOnceTaken) {
    struct Case {
        bool clock24;
        const char* start;
        const char* end;
        const char* startShown;
        const char* endShown;
    };
    // The second case combines both rules: 4:00 lies before a 9:00 start, so it is taken as 16:00
    // and then shown as "4:00pm". The third types am/pm times under the 24-hour clock, to show
    // that reading a time does not depend on the clock it is shown in.
    const Case cases[] = {
        {false, "15:00", "16:30", "3:00pm", "4:30pm"},
        {false, "9am", "4:00", "9:00am", "4:00pm"},
        {true, "3pm", "4:30pm", "15:00", "16:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        vel::SetUses24HourClock(c.clock24);
        EventWindow& window = OpenNew();
        EventPanel& panel = window.Panel();
        Focus(window, Field::kStart);
        // Typed without Tab, unlike Enter, so that the timer is the first to see the text.
        // Rewriting the field at that point would change it under the user's hands.
        Type(window, c.start);
        Wait(3);
        EXPECT_TRUE(window.IsTimed()) << "the timer applies the start";
        EXPECT_EQ(panel.StartField().Text(), c.start) << "and leaves its text as typed";
        Key(window, vel::HostEvent::kKeyReturn, vel::HostEvent::kCharReturn);
        EXPECT_EQ(panel.StartField().Text(), c.startShown);
        // Applying the end must leave the start's text in the host's format, so both fields are
        // checked after it.
        Enter(window, Field::kEnd, c.end);
        EXPECT_EQ(panel.StartField().Text(), c.startShown);
        EXPECT_EQ(panel.EndField().Text(), c.endShown);
        CloseBox(window);
    }
    // The clock is a setting of the host and not of the window, and the last case leaves it on 24
    // hours.
    vel::SetUses24HourClock(false);
}

// Escape closes the window from any of its fields as the close box does: the field
// being typed is applied and the change stored.
TEST_F(EventWindowTest, EscapeClosesTheWindowAndStoresItsChanges) {
    struct Case {
        Field field;
        const char* typed;
        vel::TimeValue start;
        const char* text;
    };
    // In the first case the time is taken out of the text: the record gets 10:00 as its start and
    // "Orthodontist" alone as its text. In the last, just the day changes, and the 9:30 start
    // moves along to the 23rd.
    const Case cases[] = {
        {Field::kText, "10:00 Orthodontist", kTuesday + 10 * kHour, "Orthodontist"},
        {Field::kStart, "11:15", kTuesday + 11 * kHour + 15 * kMinute, "Dentist"},
        {Field::kDate, "12/23/2026", kTuesday + kDay + 9 * kHour + 30 * kMinute, "Dentist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const vel::RecordPtr dentist = AddDentist(Events());
        EventWindow& window = Open(dentist, kTuesday);
        Focus(window, c.field);
        // The steps of Enter are spelled out without its closing Tab. Tab would apply the field
        // itself, and the test would no longer show that Escape does.
        window.Panel().FieldAt(c.field).SelectAll();
        Type(window, c.typed);
        Key(window, vel::HostEvent::kKeyEscape, vel::HostEvent::kCharEscape);
        // Runs the work the desktop has put off before looking the window up, so that the lookup
        // sees the state after the key is fully dealt with.
        vel::TheDesktop().FlushDeferred();
        EXPECT_EQ(Doc().FindEventWindow(dentist->Id()), nullptr) << "closed";
        EXPECT_EQ(EventAccessor(dentist).Start(), c.start);
        EXPECT_EQ(EventAccessor(dentist).GetRecordText(), c.text);
    }
}

// The amount is the lead divided by the chosen unit. 5400 seconds are no whole number of hours, so
// they show as 90 minutes, while 14 days divide into 2 weeks. Minutes also serve when nothing
// divides the lead: 90 seconds show as 1, the rest being dropped. A lead of 0 takes the
// preference, and if that is 0 too, the plain "on" item with no amount.
TEST_F(EventWindowTest, TheAlarmPopupShowsTheLeadInTheLargestUnitThatDividesIt) {
    struct Case {
        const char* name;
        bool alarmed;
        vel::TimeValue lead;
        int16_t before;  // the preference "Alarm Time Before Events"
        int item;
        const char* amount;
    };
    const Case cases[] = {
        {"off", false, 7200, 0, EventWindow::kAlarmOff, ""},
        {"two hours", true, 7200, 0, EventWindow::kHours, "2"},
        {"90 seconds", true, 90, 0, EventWindow::kMinutes, "1"},
        {"90 minutes", true, 5400, 0, EventWindow::kMinutes, "90"},
        {"two days", true, 2 * kDay, 0, EventWindow::kDays, "2"},
        {"two weeks", true, 14 * kDay, 0, EventWindow::kWeeks, "2"},
        {"none: the preference's", true, 0, 10, EventWindow::kMinutes, "10"},
        {"none at all", true, 0, 0, EventWindow::kAlarmOn, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().SetAlarmTimeBefore(c.before);
        // AddDentist adds a fresh event for each case. Since an event has one window, opening the
        // same one again would return the window loaded for an earlier case. With a lead of 0 it
        // leaves the lead unset, which is what the last two cases need.
        EventWindow& window = Open(AddDentist(Events(), c.lead, c.alarmed), kTuesday);
        EXPECT_EQ(window.AlarmOn(), c.alarmed);
        EXPECT_EQ(window.Panel().AlarmPopup().Chosen(), c.item);
        EXPECT_EQ(window.Panel().AmountField().Text(), c.amount);
    }
}

TEST_F(EventWindowTest, ChoosingAnAlarmItemSwitchesTheAlarmAndReadiesItsAmount) {
    App().SetAlarmTimeBefore(15);
    EventWindow& window = OpenNew();
    EventPanel& panel = window.Panel();
    ASSERT_FALSE(window.AlarmOn());
    Choose(window, panel.AlarmPopup(), EventWindow::kMinutes);
    EXPECT_TRUE(window.AlarmOn());
    EXPECT_TRUE(panel.ShowsAlarmOn());
    EXPECT_EQ(panel.AmountField().Text(), "15") << "the preference fills an empty amount";
    EXPECT_EQ(window.Focus(), &panel.AmountField());
    // The filled-in amount is selected so that typing replaces it. Otherwise the "3" typed below
    // would be added to the "15".
    EXPECT_EQ(panel.AmountField().SelectedText(), "15");
    EXPECT_EQ(window.AlarmLead(), 15 * kMinute);
    Type(window, "3");
    Choose(window, panel.AlarmPopup(), EventWindow::kHours);
    EXPECT_EQ(panel.AmountField().Text(), "3") << "an amount given stays";
    // Nothing commits the typed 3 before the popup is used, so choosing a unit has to take the
    // amount as it stands: 3 hours, 10800 seconds.
    EXPECT_EQ(window.AlarmLead(), 3 * kHour);
    Choose(window, panel.AlarmPopup(), EventWindow::kAlarmOn);
    EXPECT_EQ(panel.AmountField().Text(), "");
    // The plain "on" item means no lead at all, so it empties the amount as well. A leftover 3
    // would otherwise still count.
    EXPECT_EQ(window.AlarmLead(), 0u);
    Choose(window, panel.AlarmPopup(), EventWindow::kAlarmOff);
    EXPECT_FALSE(window.AlarmOn());
    EXPECT_FALSE(panel.ShowsAlarmOn());
}

// A series and a new event treat a changed date differently. For an occurrence of a series,
// leaving the rule's day turns the choice to the special item, and coming back restores the rule.
// A new event keeps the rule chosen for it, unless the new date makes that rule impossible.
TEST_F(EventWindowTest, TheRepeatPopupFollowsTheDateAndShowsSpecialForAMovedOccurrence) {
    // Mondays at 10:00 from 7 December, opened on 14 December.
    const vel::RecordPtr standup =
        AddSeries(Events(), kRepeatWeekly, Day(2026, 12, 7) + 10 * kHour, vel::kNoLimit, "Standup");
    EventWindow& window = Open(standup, Day(2026, 12, 14));
    const vel::HostPopupMenu& repeat = window.Panel().RepeatPopup();
    EXPECT_EQ(repeat.Chosen(), kRepeatWeekly);
    EXPECT_EQ(repeat.ItemAt(kRepeatWeekly).caption, "every Monday");
    EXPECT_TRUE(repeat.ItemAt(kRepeatWeekdays).enabled);
    // A Saturday: no weekday rules, and the occurrence is moved.
    Enter(window, Field::kDate, "12/19/2026");
    EXPECT_EQ(window.EventDate(), Day(2026, 12, 19));
    EXPECT_EQ(window.WindowName(false), "Event: Saturday");
    // The captions follow the new date although the choice is the special item, which the user
    // cannot pick. It reports that this occurrence no longer lies where its rule puts it.
    EXPECT_EQ(repeat.Chosen(), kRepeatSpecial);
    EXPECT_EQ(repeat.ItemAt(kRepeatWeekly).caption, "every Saturday");
    EXPECT_FALSE(repeat.ItemAt(kRepeatWeekdays).enabled);
    EXPECT_FALSE(repeat.ItemAt(kRepeatMwfTth).enabled);
    EXPECT_EQ(window.Panel().Picker().Calendar().GetDate(), Day(2026, 12, 19));
    // A text that is no date changes nothing; the date itself again, the rule again.
    Enter(window, Field::kDate, "12/45/2026");
    EXPECT_EQ(window.EventDate(), Day(2026, 12, 19));
    // Also shows that the field takes a date with the month's name. Back on its own Monday the
    // occurrence counts as unmoved, though it was moved in between.
    Enter(window, Field::kDate, "Dec 14 2026");
    EXPECT_EQ(repeat.Chosen(), kRepeatWeekly);
    // A date the series gained by hand is no rule occurrence.
    RecurrenceIterator(standup).IncludeDate(Day(2026, 12, 16));
    Events().CommitRecord(*standup);
    // The window must go before the next line: an event has one window, so opening the series
    // again would bring back this one, still on the 14th.
    CloseBox(window);
    EXPECT_EQ(Open(standup, Day(2026, 12, 16)).Panel().RepeatPopup().Chosen(), kRepeatSpecial);
    // Another event keeps its choice, but no weekday rule on a weekend.
    EventWindow& other = OpenNew(Day(2026, 12, 18));
    // The 18th is a Friday, so the weekday rule can be chosen. Moving to Saturday the 19th
    // disables that rule, and the choice falls back to none instead of staying on a disabled item.
    Choose(other, other.Panel().RepeatPopup(), kRepeatWeekdays);
    Enter(other, Field::kDate, "12/19/2026");
    EXPECT_EQ(other.RepeatType(), kRepeatNone);
}

// The month on show and the event's date are separate: paging changes the first alone, while
// typing a date sets both. March is typed while January is showing, so the calendar has to leave
// the month it was paged to.
TEST_F(EventWindowTest, ADateIsPickedOnTheCalendarAndTypedDatesMoveIt) {
    EventWindow& window = OpenNew();
    DatePicker& picker = window.Panel().Picker();
    SingleDateCalendar& calendar = picker.Calendar();
    // 23 December: the 25th date of the grid from 29 November.
    Click(window, Centre(calendar.CellRect(SingleDateCalendar::kFirstDateCell + 24)));
    EXPECT_EQ(window.EventDate(), Day(2026, 12, 23));
    EXPECT_EQ(window.Panel().DateField().Text(), "12/23/2026");
    EXPECT_EQ(window.WindowName(false), "Event: Wednesday");
    // Its buttons show other months and leave the date.
    Click(window, Centre(picker.LaterButton().Frame()));
    EXPECT_EQ(calendar.Span().FirstOfMonth(), Day(2027, 1, 1));
    EXPECT_EQ(window.EventDate(), Day(2026, 12, 23));
    Enter(window, Field::kDate, "3/1/2027");
    EXPECT_EQ(calendar.Span().FirstOfMonth(), Day(2027, 3, 1));
    EXPECT_EQ(calendar.GetDate(), Day(2027, 3, 1));
}

TEST_F(EventWindowTest, TabGoesThroughTheFieldsInTheirOrderAndSelectsWhatTheyHold) {
    // An alarm with a lead of two hours gives the amount field a text too. With all five fields
    // filled, comparing the selected text with the whole text means something in each of them.
    EventWindow& window = Open(AddDentist(Events(), 2 * kHour, true), kTuesday);
    EventPanel& panel = window.Panel();
    // The focus starts in the text, so the first Tab leads to the amount, and the fifth comes
    // round to the text again.
    const Field order[] = {Field::kAmount, Field::kStart, Field::kEnd, Field::kDate, Field::kText};
    for (Field field : order) {
        Key(window, vel::HostEvent::kKeyTab, vel::HostEvent::kCharTab);
        const vel::HostEditField& focused = panel.FieldAt(field);
        EXPECT_EQ(window.Focus(), &focused);
        EXPECT_EQ(focused.SelectedText(), focused.Text());
    }
    // From the text, Shift-Tab goes back one place to the date. It is sent to the host directly
    // because it needs a modifier.
    Front().PressKey(window.Key(), vel::HostEvent::kKeyTab, vel::HostEvent::kCharTab,
                     vel::HostEvent::kShift);
    EXPECT_EQ(window.Focus(), &panel.DateField());
    // Enter applies a field and keeps the focus there; character 30 applies any field.
    Focus(window, Field::kStart);
    panel.StartField().SelectAll();
    Type(window, "10:15");
    Key(window, vel::HostEvent::kKeyReturn, vel::HostEvent::kCharReturn);
    EXPECT_EQ(window.StartTime(), 10 * kHour + 15 * kMinute);
    EXPECT_EQ(window.Focus(), &panel.StartField());
    EXPECT_EQ(panel.Editor().Text(), "10:15am Dentist");
    Focus(window, Field::kText);
    panel.Editor().SelectAll();
    Type(window, "8:00 Dentist");
    // Sent with key code 0, so the character alone must make the window apply the text. The start
    // field then follows the text, just as the text followed the start field above.
    Key(window, 0, vel::HostEvent::kCharCommit);
    EXPECT_EQ(window.StartTime(), 8 * kHour);
    EXPECT_EQ(panel.StartField().Text(), "8:00am");
}

// The text and the time fields describe one start, so a text without a leading time takes the
// start away, and the end with it. The stored duration has to go too, or the record would keep a
// length with no time to measure it from.
TEST_F(EventWindowTest, ErasingTheTimeFromTheTextMakesTheEventUntimed) {
    const vel::RecordPtr dentist = AddDentist(Events());
    EventWindow& window = Open(dentist, kTuesday);
    window.Panel().Editor().SelectAll();
    Type(window, "Dentist, some day");
    Wait(3);
    EXPECT_FALSE(window.IsTimed());
    EXPECT_EQ(window.Panel().StartField().Text(), "");
    EXPECT_EQ(window.Panel().EndField().Text(), "");
    EXPECT_TRUE(window.Panel().Bar().IsUntimed());
    CloseBox(window);
    const EventAccessor event(dentist);
    EXPECT_FALSE(event.IsTimed());
    EXPECT_FALSE(event.HasDuration());
    EXPECT_EQ(event.GetRecordText(), "Dentist, some day");
    EXPECT_EQ(Lines(CellOf(MonthOf(Doc()), kTuesday)),
              std::vector<std::string>{"Dentist, some day"});
}

TEST_F(EventWindowTest, ANewEventIsStoredWithItsTimesAlarmAndRule) {
    // In place before the window closes, since closing is what hands the alarm over.
    FakeNotifier notifier;
    EventWindow& window = OpenNew();
    Type(window, "Piano lesson");
    Enter(window, Field::kDate, "12/22/2026");
    Enter(window, Field::kStart, "3:00pm");
    EXPECT_EQ(window.Panel().Editor().Text(), "3:00pm Piano lesson");
    // The refused end leaves the event with no length. The valid one after it must recover from
    // that and give the one hour checked below.
    Enter(window, Field::kEnd, "2:00");
    EXPECT_EQ(window.EndTime(), 15 * kHour);
    Enter(window, Field::kEnd, "4:00");
    EXPECT_EQ(window.EndTime(), 16 * kHour);
    Choose(window, window.Panel().AlarmPopup(), EventWindow::kHours);
    // Choosing the unit puts the focus in the amount, so the 2 goes there without a click. The
    // popup used next must not lose it.
    Type(window, "2");
    Choose(window, window.Panel().RepeatPopup(), kRepeatWeekly);
    // Taken while the window still exists; afterwards the record is reached through this pointer
    // alone.
    const vel::RecordPtr lesson = window.Event();
    CloseBox(window);
    ASSERT_NE(lesson->Id(), 0u);
    const EventAccessor event(lesson);
    EXPECT_EQ(event.Kind(), kRepeatingEvent);
    EXPECT_EQ(event.GetRecordText(), "Piano lesson");
    EXPECT_TRUE(event.IsTimed());
    EXPECT_EQ(event.Start(), kTuesday + 15 * kHour);
    EXPECT_EQ(event.Duration(), kHour);
    EXPECT_EQ(event.AlarmLead(), 2 * kHour);
    // 15:00 less two hours is 13:00 on the same day. The lead is stored beside this time, not in
    // place of it.
    EXPECT_EQ(event.Alarm(), kTuesday + 13 * kHour) << "handed over two hours before";
    const RecurrenceIterator series(lesson);
    EXPECT_EQ(series.Type(), kRepeatWeekly);
    // The series keeps its first day without the time of day, unlike Start above, which includes
    // the 15:00.
    EXPECT_EQ(series.First(), kTuesday);
    MonthWindow& month = MonthOf(Doc());
    for (const vel::TimeValue date : {kTuesday, kTuesday + 7 * kDay}) {
        EXPECT_EQ(Lines(CellOf(month, date)), std::vector<std::string>{"3:00pm Piano lesson"});
    }
    EXPECT_TRUE(Lines(CellOf(month, kTuesday + kDay)).empty());
}

TEST_F(EventWindowTest, ANewEventClosedWithoutTextAndTimeGoesButOneWithATimeStays) {
    // With this preference a new event has its alarm on from the start. That alone must not count
    // as content, or every window opened and closed again would leave an empty event behind.
    App().SetAlarmedEvents(1);
    const size_t records = Events().RecordCount();
    CloseBox(OpenNew(kTuesday));
    EXPECT_EQ(Events().RecordCount(), records);
    EventWindow& timed = OpenNew(kTuesday);
    const vel::RecordPtr event = timed.Event();
    Type(timed, "3:00pm");
    CloseBox(timed);
    EXPECT_EQ(Events().RecordCount(), records + 1);
    // The line ends in a space because the time is followed by an empty text. The time was typed
    // without Tab, so closing applied it.
    EXPECT_EQ(Lines(CellOf(MonthOf(Doc()), kTuesday)), std::vector<std::string>{"3:00pm "});
    EXPECT_FALSE(event->IsEmpty());
}

TEST_F(EventWindowTest, TheAlarmIsHandedOverForTheEventsTimeOrWithdrawnOnClosing) {
    FakeNotifier notifier;
    const vel::RecordPtr dentist = AddDentist(Events(), 10 * kMinute, true);
    // Nothing is edited here, yet closing turns the mark 1 that AddDentist stored into the ringing
    // time, 9:30 less 10 minutes.
    CloseBox(Open(dentist, kTuesday));
    EXPECT_EQ(EventAccessor(dentist).Alarm(), kTuesday + 9 * kHour + 20 * kMinute);
    EventWindow& off = Open(dentist, kTuesday);
    Choose(off, off.Panel().AlarmPopup(), EventWindow::kAlarmOff);
    CloseBox(off);
    EXPECT_EQ(EventAccessor(dentist).Alarm(), 0u);
    // An untimed event cannot ring: the user hears so, and the alarm stays off.
    const vel::RecordPtr errand = AddOneTime(Events(), kTuesday, "Errand");
    EventWindow& untimed = Open(errand, kTuesday);
    Choose(untimed, untimed.Panel().AlarmPopup(), EventWindow::kAlarmOn);
    CloseBox(untimed);
    // Compares the beginning of the message alone, so whatever follows that sentence is left open.
    EXPECT_EQ(Dialogs().LastMessage().rfind("You cannot alarm an unscheduled event.", 0), 0u);
    EXPECT_EQ(EventAccessor(errand).Alarm(), 0u);
}

TEST_F(EventWindowTest, ThePrivateSwitchNeedsAPasswordAndIsStoredOnClosing) {
    const vel::RecordPtr dentist = AddDentist(Events());
    EventWindow& window = Open(dentist, kTuesday);
    // The menu command goes to the active window, so the choices below would mean nothing if
    // another one were in front.
    ASSERT_TRUE(window.IsActive());
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kPrivacyFlagItem));
    EXPECT_FALSE(window.IsPrivate());
    EXPECT_NE(Dialogs().LastMessage().find("set a privacy password"), std::string::npos);
    ASSERT_TRUE(vel::PrivacyPassword(vel::ThePrefs()).Set("swordfish"));
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kPrivacyFlagItem));
    EXPECT_TRUE(window.IsPrivate());
    EXPECT_EQ(vel::TheMenus().MenuItemCaption(kCalendarMenu, kPrivacyFlagItem),
              "Remove Privacy Flag...");
    EXPECT_FALSE(EventAccessor(dentist).IsPrivate()) << "stored when the window closes";
    CloseBox(window);
    EXPECT_TRUE(EventAccessor(dentist).IsPrivate());
    // Making it public again needs nothing (its text shown for the window first).
    App().showAllPrivate = 1;
    EventWindow& again = Open(dentist, kTuesday);
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kPrivacyFlagItem));
    CloseBox(again);
    EXPECT_FALSE(EventAccessor(dentist).IsPrivate());
}

// The series changes closing makes, for an occurrence of Mondays at 10:00 from
// 7 December, opened on 14 December.
struct SeriesCase {
    const char* name;
    const char* date;    // typed in the date field; "" leaves it
    const char* text;    // the new text after the time; "" leaves it
    int repeat;          // chosen in the repeat popup; 0 leaves it
    const char* answer;  // for dialog 6001; "" when it must not ask
    // The month's lines on 7, 14, 15 and 21 December.
    std::vector<std::string> lines[4];
};

// googletest finds this function by the type of its argument and prints the name with a failure,
// instead of the bytes of the struct.
void PrintTo(const SeriesCase& c, std::ostream* out) {
    *out << c.name;
}

class SeriesChanges : public EventWindowTest, public testing::WithParamInterface<SeriesCase> {};

TEST_P(SeriesChanges, GiveTheRecordsOfTheAnswer) {
    const SeriesCase& c = GetParam();
    AddSeries(Events(), kRepeatWeekly, Day(2026, 12, 7) + 10 * kHour, vel::kNoLimit, "Standup");
    // The grid is built first so that the cell of the 14th has its line, and the event is taken
    // from that line.
    MonthOf(Doc()).Grid().Build();
    const vel::RecordPtr standup = CellOf(MonthOf(Doc()), Day(2026, 12, 14)).At(0)->Record();
    EventWindow& window = Open(standup, Day(2026, 12, 14));
    if (*c.date != '\0') {
        Enter(window, Field::kDate, c.date);
    }
    if (*c.text != '\0') {
        Focus(window, Field::kText);
        window.Panel().Editor().SelectAll();
        // The time is typed again with the new text. Without it the occurrence would become
        // untimed, which is a different change from the one meant.
        Type(window, std::string("10:00am ") + c.text);
    }
    if (c.repeat != 0) {
        Choose(window, window.Panel().RepeatPopup(), c.repeat);
    }
    if (*c.answer != '\0') {
        Dialogs().QueueAnswer(c.answer);
    }
    // Done last before closing, so that the count below covers the questions closing asks and
    // nothing shown earlier.
    Dialogs().ClearHistory();
    CloseBox(window);
    size_t asked = 0;
    for (const auto& shown : Dialogs().History()) {
        // Messages of other kinds are in the history as well and do not count as a question.
        asked += shown.kind == "dialog" ? 1 : 0;
    }
    EXPECT_EQ(asked, *c.answer != '\0' ? 1u : 0u);
    const vel::TimeValue dates[] = {Day(2026, 12, 7), Day(2026, 12, 14), Day(2026, 12, 15),
                                    Day(2026, 12, 21)};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(Iso(dates[i]));
        EXPECT_EQ(Lines(CellOf(MonthOf(Doc()), dates[i])), c.lines[i]);
    }
}

using Lines4 = std::vector<std::string>;
const Lines4 kStandup{"10:00am Standup"};
const Lines4 kNone{};

// Moving the date alone moves one occurrence and asks nothing. A new text asks: "press 1" cuts
// this occurrence loose, "press 3" changes it and the later ones but not the 7th, "press 2" drops
// the change. The daily rule starts a new series on the 14th without asking; a single line on the
// 21st shows that the weekly series has ended, or there would be two. The names become test names,
// so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Occurrence, SeriesChanges,
    testing::Values(
        SeriesCase{"OnlyTheDateMovesTheOccurrence",
                   "12/15/2026",
                   "",
                   0,
                   "",
                   {kStandup, kNone, kStandup, kStandup}},
        SeriesCase{"ChangeThisMakesAOneTimeEvent",
                   "12/15/2026",
                   "Planning",
                   0,
                   "press 1",
                   {kStandup, kNone, {"10:00am Planning"}, kStandup}},
        SeriesCase{"ThisAndFutureChangesTheRest",
                   "",
                   "Sync",
                   0,
                   "press 3",
                   {kStandup, {"10:00am Sync"}, kNone, {"10:00am Sync"}}},
        SeriesCase{
            "CancelStoresNothing", "", "Sync", 0, "press 2", {kStandup, kStandup, kNone, kStandup}},
        SeriesCase{"AnotherRuleStartsANewSeries",
                   "",
                   "",
                   kRepeatDaily,
                   "",
                   {kStandup, kStandup, kStandup, kStandup}}),
    [](const testing::TestParamInfo<SeriesCase>& info) { return info.param.name; });

TEST_F(EventWindowTest, TheEditRequestsOfTheHostAndTheNotifierOpenTheWindowOnTheEvent) {
    // ShowRecord in mode 1 opens a series on its next occurrence.
    const vel::RecordPtr standup = AddSeries(
        Events(), kRepeatWeekly, Day(2026, 12, 14) + 10 * kHour, vel::kNoLimit, "Standup");
    ASSERT_NE(Doc().ShowRecord(Events(), standup->Id(), 1), 0);
    EventWindow* window = Doc().FindEventWindow(standup->Id());
    ASSERT_NE(window, nullptr);
    // The first occurrence, on the 14th, is passed over for the one a week later.
    EXPECT_EQ(window->Occurrence(), Day(2026, 12, 21));
    // The notifier's 1004 arrives at the host and is handled from the posted 1006.
    const vel::RecordPtr dentist = AddDentist(Events());
    vel::AlarmRecord request;
    request.kind = kOneTimeEvent;
    request.recordId = dentist->Id();
    request.path = Doc().Path();
    request.text = "Dentist";
    int32_t handled = 0;
    // The command is reported as handled at once, but the window opens when the posted commands
    // run. The record's id and the calendar's path in the request are what identify the event.
    App().HandleCommand(AlarmQueue::kEditEvent, request.Bytes(), &handled);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(Doc().FindEventWindow(dentist->Id()), nullptr) << "not while it is delivered";
    vel::TheCommandQueue().RunPosted();
    window = Doc().FindEventWindow(dentist->Id());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Panel().Editor().Text(), "9:30am Dentist");
}

// Three ways into the window: a double press on a line's marks, the menu on a selected line, and
// New Event from an open Event Window. The grid is built after the event is added so that the cell
// has a line to press.
TEST_F(EventWindowTest, EditEventAndADoublePressOnALinesMarksOpenTheWindow) {
    MonthWindow& month = MonthOf(Doc());
    const vel::RecordPtr dentist = AddDentist(Events());
    month.Grid().Build();
    const DayCell& cell = CellOf(month, kTuesday);
    const vel::Point at = IconsOf(cell, 0);
    Front().DoubleClick(month.Key(), at);
    Front().CancelDrag();
    EventWindow* window = Doc().FindEventWindow(dentist->Id());
    ASSERT_NE(window, nullptr);
    const vel::Rect frame = month.GetWindowFrame();
    // The press is given in the month window's own coordinates, so the frame's corner is added to
    // reach the desktop's. The new window opens 5 to the left of that point and 5 above it.
    EXPECT_EQ(window->GetWindowFrame().left, frame.left + at.x - 5);
    EXPECT_EQ(window->GetWindowFrame().top, frame.top + at.y - 5);
    // Without this the lookup after Edit Event would find the window the double press opened, and
    // prove nothing.
    CloseBox(*window);
    // Edit Event on the selected line.
    Click(month, IconsOf(CellOf(month, kTuesday), 0));
    Front().CancelDrag();
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kEditEventItem));
    ASSERT_NE(Doc().FindEventWindow(dentist->Id()), nullptr);
    // New Event from the Event Window: a new event on its date.
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kNewEventItem));
    // A new event has the id 0 until it is stored, so its window cannot be looked up by record and
    // is taken as the active one.
    auto* fresh = dynamic_cast<EventWindow*>(vel::TheDesktop().ActiveView());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsNew());
    EXPECT_EQ(fresh->EventDate(), kTuesday);
}

// The text is neither committed with Tab nor left to the timer, so closing the calendar has to
// apply it before its windows go. The list of windows and its timer are shared by all calendars
// and must be empty and stopped afterwards.
TEST_F(EventWindowTest, ClosingTheCalendarStoresWhatItsEventWindowsHold) {
    const vel::RecordPtr dentist = AddDentist(Events());
    EventWindow& window = Open(dentist, kTuesday);
    window.Panel().Editor().SelectAll();
    Type(window, "9:30 Orthodontist");
    EXPECT_EQ(EventWindowList::Windows().size(), 1u);
    EXPECT_TRUE(EventWindowList::TimerRuns());
    Doc().Destroy();
    // Read through the pointer held by the test, since the calendar has been destroyed and Doc()
    // must not be used any more.
    EXPECT_EQ(EventAccessor(dentist).GetRecordText(), "Orthodontist");
    EXPECT_TRUE(EventWindowList::Windows().empty());
    EXPECT_FALSE(EventWindowList::TimerRuns()) << "the timer goes with the last window";
}

}  // namespace
}  // namespace cal::test
