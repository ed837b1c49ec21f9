// The day cells of the month and day windows: the order of their lines, which records
// they take, what a line shows, and editing, deleting and dragging events in them.
#include <gtest/gtest.h>

#include <velcore/DragAndDrop.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostUndo.h>
#include <velcore/RecordAccessor.h>

#include "CalendarViewsFixture.h"
#include "core/LineOrder.h"
#include "views/BannerEntry.h"
#include "views/ViewHeader.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kHour = vel::kSecondsPerHour;

// Gives each test one fresh calendar. The accessors return references to live windows and cells,
// so a test can change the store and then look at the same cell again.
class DayCellTest : public CalendarViewsTest {
protected:
    // The base fixture is set up first, because NewCalendar belongs to it. doc_ only points at the
    // document and is not released here.
    void SetUp() override {
        CalendarViewsTest::SetUp();
        doc_ = &NewCalendar();
    }
    CalendarDocument& Doc() { return *doc_; }
    MonthWindow& Month() { return MonthOf(Doc()); }
    DayCell& Cell(vel::TimeValue date) { return CellOf(Month(), date); }
    // The cast is unchecked: it relies on ShowDay returning a day window for the date.
    DayWindow& DayView(vel::TimeValue date) {
        return static_cast<DayWindow&>(*Doc().ShowDay(date, nullptr));
    }

    CalendarDocument* doc_ = nullptr;
};

// ---- Order and acceptance ----

TEST_F(DayCellTest, LinesGoBannersFirstThenUntimedByTextThenTimedByTime) {
    // The events are added out of order, so the expected order can come only from the cell's
    // sorting. Fair begins at 6:00 yesterday and lasts 27 hours, which carries it to 9:00 today.
    // Standup is added before Breakfast at the same hour, so their text has to decide.
    vel::HostDatabaseFile& store = Store(Doc());
    AddTimed(store, kToday + 10 * kHour, "Review");
    AddOneTime(store, kToday, "lunch with Ann");
    AddTimed(store, kToday + 8 * kHour, "Standup");
    AddBanner(store, kToday + 9 * kHour, 2 * kDay, "Trip");
    AddOneTime(store, kToday, "Call Bob");
    AddTimed(store, kToday + 8 * kHour, "Breakfast");
    AddBanner(store, kToday - kDay + 6 * kHour, kDay + 3 * kHour, "Fair");
    // With end times off, the timed lines begin with the start time alone, as the expected strings
    // assume.
    App().SetShowEndTime(0);
    DayWindow& day = DayView(kToday);
    EXPECT_EQ(Lines(day.Page().Cell()),
              (std::vector<std::string>{"banner Fair", "banner Trip", "Call Bob", "lunch with Ann",
                                        "8:00am Breakfast", "8:00am Standup", "10:00am Review"}));
    // The month cell lists no banners (the band shows them). Its height holds three
    // whole rows: two lines and the mark of the three it keeps in their order.
    const DayCell& month = Cell(kToday);
    EXPECT_EQ(month.LineLimit(), 3u);
    EXPECT_EQ(Lines(month), (std::vector<std::string>{"Call Bob", "lunch with Ann"}));
    // Five events are left without the banners. Two get lines, and the other three stay sorted
    // behind the mark: Breakfast, Standup, then Review at index 2.
    ASSERT_EQ(month.Unshown().size(), 3u);
    EXPECT_EQ(EventAccessor(month.Unshown()[2]).GetRecordText(), "Review");
    EXPECT_EQ(month.MoreText(), "+3 more");
    EXPECT_EQ(month.MoreMark().top, month.LineRect(2).top);
}

TEST_F(DayCellTest, AFullMonthCellGivesAFreedLineToTheNextEventInItsOrder) {
    vel::HostDatabaseFile& store = Store(Doc());
    const vel::RecordPtr first = AddTimed(store, kToday + 8 * kHour, "One");
    AddTimed(store, kToday + 9 * kHour, "Two");
    AddTimed(store, kToday + 10 * kHour, "Three");
    AddTimed(store, kToday + 11 * kHour, "Four");
    const vel::RecordPtr fifth = AddTimed(store, kToday + 12 * kHour, "Five");
    DayCell& cell = Cell(kToday);
    // A fixed limit keeps the counts below independent of the height the month window happens to
    // give its cells.
    cell.SetLineLimit(3);
    // Reads the lines anew on each call, so every check sees what the cell holds after the latest
    // change to the store.
    auto texts = [&] {
        std::vector<std::string> shown;
        for (size_t i = 0; i < cell.Count(); ++i) {
            shown.push_back(EventAccessor(cell.At(i)->Record()).GetRecordText());
        }
        return shown;
    };
    // Three rows for five events: two lines and the mark for the other three.
    EXPECT_EQ(texts(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(cell.MoreText(), "+3 more");
    // The first goes: the third takes its line.
    store.DeleteRecord(*first);
    // The deletion goes to the store, not to the cell, so this also checks that the cell follows
    // its store. Four events remain for three rows, so the mark still takes one of them.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Two", "Three"}));
    // The last, kept without a line, moves to the morning: it comes first.
    EventAccessor(fifth).SetStart(kToday + 7 * kHour);
    // The new start is checked only after the commit. At 7:00 the event sorts ahead of Two at
    // 9:00, which pushes Three back behind the mark.
    store.CommitRecord(*fifth);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Five", "Two"}));
    // A line moved past the others gives way to the one it passed.
    EventAccessor(fifth).SetStart(kToday + 20 * kHour);
    store.CommitRecord(*fifth);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Two", "Three"}));
    // At 20:00 the event sorts after Four at 11:00, so it must be the last of those without a
    // line.
    EXPECT_EQ(cell.Unshown().back(), fifth);
    // Four rows hold all four: no mark.
    cell.SetLineLimit(4);
    // The mark costs a row only when the events do not fit. Four events in four rows all get
    // lines, while the same four in three rows showed just two.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Two", "Three", "Four", "Five"}));
    EXPECT_TRUE(cell.Unshown().empty());
    EXPECT_TRUE(vel::IsEmptyArea(cell.MoreMark()));
}

TEST_F(DayCellTest, ATextAndItsBeginningCompareEqual) {
    vel::HostDatabaseFile& store = Store(Doc());
    const vel::RecordPtr lunch = AddOneTime(store, kToday, "Lunch");
    const vel::RecordPtr longer = AddOneTime(store, kToday, "Lunch with Ann");
    const vel::RecordPtr banner = AddBanner(store, kToday + 9 * kHour, kHour, "Banner");
    const vel::RecordPtr early = AddTimed(store, kToday + 8 * kHour, "Early");
    // The day cell is used because the month cell takes no banners, and the comparison needs a
    // line for each of the four records.
    const DayCell& cell = DayView(kToday).Page().Cell();
    // The result is dereferenced below without a check, so each record compared must have a line
    // in this cell.
    auto line = [&](const vel::RecordPtr& record) { return cell.FindRecord(*record); };
    // The comparison stops at the end of the shorter text, so "Lunch" and "Lunch with Ann" tie and
    // neither sorts ahead of the other by text.
    EXPECT_EQ(cell.Compare(*line(lunch), *line(longer)), 0);
    EXPECT_EQ(cell.Compare(*line(banner), *line(early)), -1) << "a banner at 9:00 before 8:00";
    EXPECT_EQ(cell.Compare(*line(early), *line(banner)), 1);
    EXPECT_EQ(cell.Compare(*line(lunch), *line(early)), -1) << "untimed before timed";
}

TEST_F(DayCellTest, ACellTakesTheEventsOfItsDateOfItsOwnCalendar) {
    vel::HostDatabaseFile& store = Store(Doc());
    // The second calendar holds an event on the same date, so only the store it belongs to can
    // keep it out of the cells.
    CalendarDocument& other = NewCalendar("Other.CL");
    struct Case {
        const char* what;
        vel::RecordPtr record;
        bool inMonthCell;
        bool inDayCell;
    };
    // The date runs from its midnight up to, but not including, the next one. A banner's end
    // counts as part of it: five hours from 19:00 yesterday end exactly at midnight and still show
    // in the day cell, while one second less does not. A series whose limit is yesterday has no
    // occurrence left for today.
    const Case cases[] = {
        {"at midnight", AddOneTime(store, kToday, "a"), true, true},
        {"at the last second", AddOneTime(store, kToday + kDay - 1, "b"), true, true},
        {"the next midnight", AddOneTime(store, kToday + kDay, "c"), false, false},
        {"a banner ending at midnight", AddBanner(store, kToday - 5 * kHour, 5 * kHour, "d"), false,
         true},
        {"a banner ending before", AddBanner(store, kToday - 5 * kHour, 5 * kHour - 1, "e"), false,
         false},
        {"a daily series", AddSeries(store, kRepeatDaily, kToday - 3 * kDay, vel::kNoLimit, "f"),
         true, true},
        {"a series ended yesterday",
         AddSeries(store, kRepeatDaily, kToday - 3 * kDay, kToday - kDay, "g"), false, false},
        {"another calendar's event", AddOneTime(Store(other), kToday, "h"), false, false},
    };
    const DayCell& month = Cell(kToday);
    const DayCell& day = DayView(kToday).Page().Cell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(month.Accepts(*c.record), c.inMonthCell);
        EXPECT_EQ(day.Accepts(*c.record), c.inDayCell);
        // Accepts only answers whether a record belongs. This checks that the filled cell really
        // has a line for the same records and for no others in the table.
        EXPECT_EQ(day.FindRecord(*c.record) != nullptr, c.inDayCell);
    }
}

TEST_F(DayCellTest, AddingTheEventsOfAKindTakesThoseOfTheRunThatShowOnTheCellsDate) {
    CalendarStore& store = Store(Doc());
    // The events sit close to the edge of the date. Trip runs three days and one hour from three
    // days ago, so it ends at 1:00 today; Ended stops at the last second of yesterday. Weekly
    // began 14 days ago and falls on today, while the series begun three days ago next falls four
    // days from now.
    AddOneTime(store, kToday + 9 * kHour, "Today");
    AddOneTime(store, kToday + kDay, "Tomorrow");
    AddBanner(store, kToday - 3 * kDay, 3 * kDay + kHour, "Trip");
    AddBanner(store, kToday - 3 * kDay, 3 * kDay - 1, "Ended");
    AddSeries(store, kRepeatWeekly, kToday - 14 * kDay, vel::kNoLimit, "Weekly");
    // Its interval holds the date, its rule skips it.
    AddSeries(store, kRepeatWeekly, kToday - 3 * kDay, kToday + 30 * kDay, "Skips today");
    AddSeries(store, kRepeatDaily, kToday - 900 * kDay, kToday - kDay, "Ended yesterday");
    DayCell& cell = DayView(kToday).Page().Cell();
    // Opening the view has already filled the cell. Emptying it first means the lines below come
    // only from the calls under test.
    cell.Fill({});
    struct Step {
        int16_t kind;
        bool added;
        std::vector<std::string> lines;
    };
    // The steps build on each other, so each list also holds the lines of the steps before it. A
    // repeated kind must not add its events twice, and 42, which matches no event added here,
    // changes nothing.
    const Step steps[] = {
        {kRepeatingEvent, true, {"Weekly"}},
        {kRepeatingEvent, false, {"Weekly"}},  // nothing new the second time
        {kBannerEvent, true, {"banner Trip", "Weekly"}},
        {kOneTimeEvent, true, {"banner Trip", "Today", "Weekly"}},
        {42, false, {"banner Trip", "Today", "Weekly"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kind);
        // A run of two weeks around the date: the cell keeps what belongs on its date.
        EXPECT_EQ(cell.AddEventsOfKind(step.kind, kToday - 7 * kDay, kToday + 7 * kDay),
                  step.added);
        EXPECT_EQ(Lines(cell), step.lines);
    }
}

// ---- What a line shows ----

TEST_F(DayCellTest, ALineShowsItsMarksInTheIconColumnAndItsTextAfterIt) {
    const vel::RecordPtr event = AddTimed(Store(Doc()), kToday + 15 * kHour, "Dentist", kHour);
    // The alarm is set 600 seconds before the start, at 2:50pm, and is what makes the line draw a
    // bell.
    EventAccessor(event).SetAlarm(kToday + 15 * kHour - 600);  // with the notifier
    Store(Doc()).CommitRecord(*event);
    const DayCell& cell = Cell(kToday);
    const vel::Rect line = cell.At(0)->Frame();
    vel::HeadlessPort port;
    Render(Month(), port);
    const auto bells = port.Pictures(kBellPicture);
    ASSERT_EQ(bells.size(), 1u);
    EXPECT_EQ(bells[0]->at.x, line.left + 1);
    // The narrow month cell cuts the text with an ellipsis.
    const vel::HeadlessPort::Op* text = port.FindText("3:00pm");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "3:00pm D\u2026");
    // The text starts at the fixed icon column, not directly after the bell, so texts line up
    // however many marks a line has.
    EXPECT_EQ(text->at.x, line.left + EventEntry::kIconColumn);
    EXPECT_EQ(text->at.y, line.top + 2);
    // The width is measured with the ellipsis included, so the shortened text must fit between its
    // own left edge and the end of the line.
    EXPECT_LE(vel::TextWidth(cell.EntryFont(), text->text), line.right - text->at.x);
}

TEST_F(DayCellTest, APrivateEventReadsPrivateDimmedWhileItsTextIsHidden) {
    // An ordinary event stands beside the private one, to show that the dimming belongs to the
    // masked line and not to the whole view.
    AddTimed(Store(Doc()), kToday + 15 * kHour, "Dentist", kHour);
    AddOneTime(Store(Doc()), kToday, "Secret", EventAccessor::kPrivateFlag);
    vel::HeadlessPort port;
    Render(DayView(kToday), port);
    // The real text must not reach the port at all; drawing the mask over it would not be enough.
    EXPECT_EQ(port.FindText("Secret"), nullptr);
    const vel::HeadlessPort::Op* masked = port.FindText("Private");
    ASSERT_NE(masked, nullptr);
    EXPECT_TRUE(masked->dimmed);
    EXPECT_FALSE(port.FindText("Dentist")->dimmed);
}

TEST_F(DayCellTest, TheDayViewShowsEndTimesWhileThePreferenceIsOn) {
    // The event starts at 9:30 and lasts 90 minutes, 5400 seconds, which gives the 11:00 end in
    // the expected line.
    AddTimed(Store(Doc()), kToday + 9 * kHour + 1800, "Dentist", 90 * 60);
    App().SetShowEndTime(1);
    DayWindow& day = DayView(kToday);
    EXPECT_EQ(Lines(day.Page().Cell())[0], "9:30am-11:00am Dentist");
    EXPECT_EQ(Lines(Cell(kToday))[0], "9:30am Dentist") << "never in the month";
    App().SetShowEndTime(0);
    // The same open window is read again, so a change of the preference must reach views already
    // on the screen.
    EXPECT_EQ(Lines(day.Page().Cell())[0], "9:30am Dentist");
}

// ---- Presses ----

TEST_F(DayCellTest, TheIconColumnEndsAtThirteenPixels) {
    AddOneTime(Store(Doc()), kToday, "Lunch");
    DayCell& cell = Cell(kToday);
    const vel::Rect line = cell.At(0)->Frame();
    // The two points are neighbouring pixels on either side of the border: 13 still belongs to the
    // icons, part 1, and 14 to the text, part 2. The explicit casts are needed because braces do
    // not allow an int sum to narrow silently.
    const vel::Point y13{int16_t(line.left + 13), int16_t(line.top + 4)};
    const vel::Point y14{int16_t(line.left + 14), int16_t(line.top + 4)};
    EXPECT_EQ(cell.At(0)->HitPart(y13), 1);
    EXPECT_EQ(cell.At(0)->HitPart(y14), 2);
    Front().Press(Month().Key(), y13);
    EXPECT_TRUE(Front().DragStarted()) << "the icons drag the line";
    EXPECT_FALSE(cell.At(0)->IsEditing());
    // The drag is cancelled before the button comes up, so that the release does not drop the line
    // and the next click finds it in place.
    Front().CancelDrag();
    Front().Release(Month().Key(), y13);
    Click(Month(), y14);
    EXPECT_TRUE(cell.At(0)->IsEditing()) << "the text edits it";
    EXPECT_EQ(cell.At(0)->EditField()->Text(), "Lunch");
}

TEST_F(DayCellTest, TheEditFieldIsTheLinesWidthButNeverLessThanEightyPixels) {
    AddOneTime(Store(Doc()), kToday, "Lunch");
    DayCell& narrow = Cell(kToday);
    // The line has to be narrower than 80 pixels, or the minimum width would never come into play.
    ASSERT_LT(narrow.At(0)->Frame().Width(), 80);
    Click(Month(), TextOf(narrow, 0));
    ASSERT_TRUE(narrow.At(0)->IsEditing());
    const vel::Rect line = narrow.At(0)->Frame();
    const vel::Rect field = narrow.At(0)->EditField()->Frame();
    EXPECT_EQ(field.left, line.left + 11);
    EXPECT_EQ(field.Width(), 80);
    EXPECT_EQ(field.Height(), line.Height());
    // A longer text widens it as it is typed, never past the window's edge.
    Type(Month(), " with Ann and Bob at the harbour");
    EXPECT_GT(narrow.At(0)->EditField()->Frame().Width(), 80);
    Type(Month(), " and then a walk along the river to the old mill and back home");
    // The typed text is longer than the window can show, so the field's right edge has to stop
    // exactly at the client area's edge.
    EXPECT_EQ(narrow.At(0)->EditField()->Frame().right, Month().ClientRect().right);
    // Ends the edit in the month before the same event is edited in the day window.
    Key(Month(), vel::HostEvent::kKeyEscape, vel::HostEvent::kCharEscape);

    DayWindow& day = DayView(kToday);
    DayCell& wide = day.Page().Cell();
    Click(day, TextOf(wide, 0));
    ASSERT_TRUE(wide.At(0)->IsEditing());
    // A day line is wide enough to make the minimum irrelevant, so the field simply takes the
    // line's width.
    EXPECT_EQ(wide.At(0)->EditField()->Frame().Width(), wide.At(0)->Frame().Width());
}

TEST_F(DayCellTest, EditingAMaskedEventIsRefusedAndItsKeysOnlyBeep) {
    const vel::RecordPtr secret =
        AddOneTime(Store(Doc()), kToday, "Secret", EventAccessor::kPrivateFlag);
    DayCell& cell = Cell(kToday);
    Click(Month(), TextOf(cell, 0));
    EXPECT_FALSE(cell.At(0)->IsEditing());
    EXPECT_NE(Dialogs().LastMessage().find("Show All Private Text"), std::string::npos);
    // The count is taken after the refused click, so any beep from the refusal itself is left out.
    // The two keys that follow, Delete and x, must add one beep each.
    const int beeps = Front().Beeps();
    Key(Month(), vel::HostEvent::kKeyDelete);
    Type(Month(), "x");
    EXPECT_EQ(Front().Beeps(), beeps + 2);
    EXPECT_NE(Store(Doc()).FindRecordById(secret->Id()), nullptr) << "Delete did nothing";
}

TEST_F(DayCellTest, ThePressOnACellsCaptionOpensItsDayAtThePointer) {
    DayCell& cell = Cell(kToday + 2 * kDay);
    const vel::Rect caption = cell.Caption();
    const vel::Point at{int16_t(caption.left + 3), int16_t(caption.top + 3)};
    Click(Month(), at);
    CalendarWindow* day = Doc().FindWindow(kDayWindow, kToday + 2 * kDay);
    ASSERT_NE(day, nullptr);
    const vel::Rect month = Month().GetWindowFrame();
    // The point is in the month window's own coordinates, so the window's position is added to
    // reach the screen. The 5 pixels taken off put the new window's corner just above and left of
    // the pointer, leaving the pointer inside it.
    EXPECT_EQ(day->GetWindowFrame().left, month.left + at.x - 5);
    EXPECT_EQ(day->GetWindowFrame().top, month.top + at.y - 5);
    // A press below the lines only chooses the cell.
    Click(Month(), EmptyPartOf(Cell(kToday + 3 * kDay)));
    EXPECT_EQ(Doc().FindWindow(kDayWindow, kToday + 3 * kDay), nullptr);
    // The addresses are compared, so the selection must be this very cell object and not one with
    // an equal date.
    EXPECT_EQ(Month().Grid().SelectedCell(), &Cell(kToday + 3 * kDay));
}

// ---- Typing, deleting, undoing ----

TEST_F(DayCellTest, TypingIntoAnEmptyCellMakesATimedEventThatDeleteAndUndoTakeAndGiveBack) {
    AddOneTime(Store(Doc()), kToday + 2 * kDay, "Holiday");
    DayCell& cell = Cell(kToday + 2 * kDay);
    // The click chooses the cell, which decides where the typed keys go and the date the new event
    // gets.
    Click(Month(), EmptyPartOf(cell));
    // The line is parsed when the return ends the edit: 9:30 becomes the start, the distance to
    // 11:00 becomes a duration of 5400 seconds, and the rest becomes the text.
    Type(Month(), "9:30-11:00 Dentist\r");
    ASSERT_EQ(cell.Count(), 2u);
    EXPECT_EQ(Lines(cell), (std::vector<std::string>{"Holiday", "9:30am Dentist"}));
    // Holding the record here lets the test ask for its id after the store has dropped it.
    const vel::RecordPtr dentist = cell.At(1)->Record();
    const EventAccessor fields(dentist);
    EXPECT_NE(dentist->Id(), 0u) << "committed";
    EXPECT_TRUE(fields.IsTimed());
    EXPECT_EQ(fields.Start(), kToday + 2 * kDay + 9 * kHour + 1800);
    EXPECT_EQ(fields.Duration(), 90u * 60);
    EXPECT_EQ(fields.GetRecordText(), "Dentist");
    EXPECT_FALSE(vel::TheUndo().CanUndo()) << "a new line's first text is no undo step";
    EXPECT_EQ(EventAccessor(dentist).GetFieldLong(kCreationLineTag), 1u);

    // No field is open after the return, so Delete acts on the whole line and not on a character.
    Key(Month(), vel::HostEvent::kKeyDelete);
    EXPECT_EQ(Lines(cell), std::vector<std::string>{"Holiday"});
    EXPECT_EQ(Store(Doc()).FindRecordById(dentist->Id()), nullptr);
    ASSERT_TRUE(vel::TheUndo().CanUndo());
    vel::TheUndo().Undo();
    EXPECT_EQ(Lines(cell), (std::vector<std::string>{"Holiday", "9:30am Dentist"}));
    // The event must come back under its old id, so that anything that refers to the id finds it
    // again.
    EXPECT_NE(Store(Doc()).FindRecordById(dentist->Id()), nullptr);
}

TEST_F(DayCellTest, AnEditThatEmptiesALineDeletesItsEvent) {
    const vel::RecordPtr lunch = AddOneTime(Store(Doc()), kToday, "Lunch");
    DayCell& cell = Cell(kToday);
    Click(Month(), TextOf(cell, 0));
    vel::HostEditField* field = cell.At(0)->EditField();
    ASSERT_NE(field, nullptr);
    // Clearing the field changes nothing in the store yet; the return key finishes the edit, and
    // that is what deletes the event.
    field->SetText("");
    Key(Month(), vel::HostEvent::kKeyReturn, vel::HostEvent::kCharReturn);
    EXPECT_EQ(cell.Count(), 0u);
    EXPECT_EQ(Store(Doc()).FindRecordById(lunch->Id()), nullptr);
    // A single undo step brings back both the event and its former text.
    vel::TheUndo().Undo();
    EXPECT_EQ(Lines(cell), std::vector<std::string>{"Lunch"});
}

TEST_F(DayCellTest, ANewLineLeftEmptyLeavesNothingBehind) {
    DayCell& cell = Cell(kToday);
    const size_t records = Store(Doc()).RecordCount();
    Click(Month(), EmptyPartOf(cell));
    Type(Month(), "x");
    // The first key already makes a line in the cell, so Escape has something to take away.
    // Afterwards the line, the record count and the undo state must be as they were before the
    // click.
    ASSERT_EQ(cell.Count(), 1u);
    Key(Month(), vel::HostEvent::kKeyEscape, vel::HostEvent::kCharEscape);
    EXPECT_EQ(cell.Count(), 0u);
    EXPECT_EQ(Store(Doc()).RecordCount(), records);
    EXPECT_FALSE(vel::TheUndo().CanUndo());
}

// ---- Dragging ----

TEST_F(DayCellTest, AOneTimeEventDraggedToAnotherDateKeepsItsTime) {
    const vel::RecordPtr meeting = AddTimed(Store(Doc()), kToday + 10 * kHour + 1800, "Meeting");
    DayCell& from = Cell(kToday);
    DayCell& to = Cell(kToday + 3 * kDay);
    // The drag starts on the icons, since a press on the text would open the edit field instead.
    EXPECT_TRUE(Drag(Month(), IconsOf(from, 0), Month(), EmptyPartOf(to)));
    EXPECT_EQ(from.Count(), 0u);
    ASSERT_EQ(to.Count(), 1u);
    EXPECT_EQ(to.At(0)->Record(), meeting) << "a move keeps the record";
    EXPECT_TRUE(to.At(0)->IsSelected());
    // The record is fetched from the store by id, so the new date is checked where it is kept and
    // not just in the cell. The date moves by three days and 10:30 stays.
    const vel::RecordPtr stored = Store(Doc()).FindRecordById(meeting->Id());
    EXPECT_EQ(EventAccessor(stored).Start(), kToday + 3 * kDay + 10 * kHour + 1800);
}

TEST_F(DayCellTest, AnOccurrenceOfADailySeriesDraggedAwayMovesOnlyThatOccurrence) {
    // The series began two days ago, so today's line is an occurrence in the middle and not its
    // start. Moving it must not shift the days on either side.
    const vel::RecordPtr walk =
        AddSeries(Store(Doc()), kRepeatDaily, kToday - 2 * kDay + 7 * kHour, vel::kNoLimit, "Walk");
    DayCell& from = Cell(kToday);
    EXPECT_TRUE(Drag(Month(), IconsOf(from, 0), Month(), EmptyPartOf(Cell(kToday + 10 * kDay))));
    EXPECT_EQ(from.Count(), 0u) << "the series leaves today";
    EXPECT_EQ(Cell(kToday + kDay).Count(), 1u) << "and stays on the other days";
    EXPECT_EQ(Cell(kToday - kDay).Count(), 1u);
    // The series already falls on the target date, so the moved occurrence must not give it a
    // second line there.
    EXPECT_EQ(Cell(kToday + 10 * kDay).Count(), 1u) << "a date that was its own already";
    const RecurrenceIterator series(Store(Doc()).FindRecordById(walk->Id()));
    EXPECT_EQ(series.Exceptions(), (ExceptionList{{kToday, 0}}));
    // Asked from one second before today, the series would answer today without the exception;
    // with it, the answer is tomorrow.
    EXPECT_EQ(series.NextAfter(kToday - 1), kToday + kDay);
    EXPECT_EQ(EventAccessor(walk).Start(), kToday - 2 * kDay + 7 * kHour) << "start unchanged";
}

TEST_F(DayCellTest, ACopyingDragLeavesTheEventAndMakesAOneTimeCopyWithoutAlarm) {
    const vel::RecordPtr walk =
        AddSeries(Store(Doc()), kRepeatDaily, kToday + 7 * kHour, vel::kNoLimit, "Walk");
    // The series gets an alarm so that the zero checked on the copy shows that it was left behind.
    EventAccessor(walk).SetAlarm(1);
    Store(Doc()).CommitRecord(*walk);
    const size_t records = Store(Doc()).RecordCount();
    DayCell& to = Cell(kToday + 2 * kDay);
    Drag(Month(), IconsOf(Cell(kToday), 0), Month(), EmptyPartOf(to),
         vel::HostEvent::kCopyModifier);
    EXPECT_EQ(Store(Doc()).RecordCount(), records + 1);
    ASSERT_EQ(to.Count(), 2u) << "the series' own line and the copy";
    // The drop leaves the new line selected, which tells the copy apart from the series' own line
    // on that date.
    const vel::RecordPtr copy = to.Selected()->Record();
    EXPECT_NE(copy, walk);
    EXPECT_EQ(EventAccessor(copy).Kind(), kOneTimeEvent);
    // The copy joins the target's date with the series' time of day, 7:00.
    EXPECT_EQ(EventAccessor(copy).Start(), kToday + 2 * kDay + 7 * kHour);
    EXPECT_EQ(EventAccessor(copy).Alarm(), 0u);
    EXPECT_TRUE(RecurrenceIterator(walk).Exceptions().empty());
}

TEST_F(DayCellTest, AnItemOfAnotherKindBecomesAnEventOfItsFirstFortyCharacters) {
    // An item of another plug-in's file, dragged from a window of its own.
    vel::HostDatabaseFile todo(DataPath("List.TD"), vel::MakeKindCode("VTOD"));
    ASSERT_EQ(todo.StoreCreate(), 0);
    ASSERT_EQ(todo.OpenDatabaseFile(), 0);
    const vel::RecordPtr item = todo.NewRecord();
    vel::RecordAccessor(item).SetFieldShort(vel::kKindTag, 2000);
    // The text is cut to 40 characters before the time is taken off. "2:15pm " uses 7 of them, so
    // 33 are left and the event reads "Take the car to the garage on Elm".
    const std::string text = "2:15pm Take the car to the garage on Elm Street before five";
    vel::RecordAccessor(item).SetFieldText(vel::kTextTag, text);
    todo.CommitRecord(*item);
    DayCell& cell = Cell(kToday + kDay);
    // The item has no window in this test, so the drag is begun by running its command directly,
    // with the month's heading as the source.
    vel::TheUndo().Execute(vel::NewDragCommand(*Month().Heading(), item));
    Front().DragTo(Month().Key(), EmptyPartOf(cell));
    EXPECT_TRUE(Front().Drop(Month().Key(), EmptyPartOf(cell)));
    ASSERT_EQ(cell.Count(), 1u);
    const EventAccessor made(cell.At(0)->Record());
    EXPECT_EQ(made.Kind(), kOneTimeEvent);
    EXPECT_TRUE(made.IsTimed());
    EXPECT_EQ(made.Start(), kToday + kDay + 14 * kHour + 900);
    EXPECT_EQ(made.GetRecordText(), text.substr(7, 40 - 7));
    EXPECT_NE(todo.FindRecordById(item->Id()), nullptr) << "the item stays where it was";
    todo.CloseDatabaseFile();
}

TEST_F(DayCellTest, DraggingOverACellFramesItUntilTheDragLeaves) {
    AddOneTime(Store(Doc()), kToday, "Lunch");
    DayCell& target = Cell(kToday + kDay);
    // The button is pressed and not released, which keeps the drag alive while the frame is
    // checked.
    Front().Press(Month().Key(), IconsOf(Cell(kToday), 0));
    Front().DragTo(Month().Key(), EmptyPartOf(target));
    EXPECT_TRUE(Month().DraggingOver());
    // The frame must be the box of the cell under the pointer, not that of the cell the drag came
    // from.
    EXPECT_EQ(Month().DropBox(), target.Box());
    Front().CancelDrag();
    EXPECT_FALSE(Month().DraggingOver());
}

}  // namespace
}  // namespace cal::test
