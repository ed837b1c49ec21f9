// The month view's banner bars as a user handles them: their handles and marks, moving
// and stretching them, copying by dragging, colours, in-place text editing, deleting,
// and drawing a new banner with the pencil.
#include <gtest/gtest.h>

#include <functional>

#include <velcore/HostCursor.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostUndo.h>

#include "CalendarViewsFixture.h"
#include "EventFixture.h"
#include "core/BannerShape.h"
#include "core/DeleteEventCommand.h"
#include "views/BannerBand.h"
#include "views/BannerBar.h"
#include "views/ViewHeader.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kHour = vel::kSecondsPerHour;

// The grid of December 2026 runs from Sunday 29 November to Saturday 2 January.
class BannerBandTest : public CalendarViewsTest {
protected:
    void SetUp() override {
        CalendarViewsTest::SetUp();
        // The fixture hands both out by reference; their addresses are kept here for the helpers,
        // and nothing in this class deletes them.
        doc_ = &NewCalendar("Band.CL");
        month_ = &MonthOf(*doc_);
    }

    MonthWindow& Month() { return *month_; }
    BannerBand& Band() { return month_->Grid().Band(); }
    CalendarStore& Events() { return Store(*doc_); }
    // The placement is an offset from the top of the box and the box height it was measured in.
    // The default gives an offset of 4 and a height of 0.
    vel::RecordPtr Banner(vel::TimeValue start, vel::TimeValue duration, const std::string& text,
                          BannerPlacement placement = {4, 0}) {
        return AddBanner(Events(), start, duration, text, placement);
    }
    // The banner must have a bar in the band at the time of the call. Tests ask again after a
    // drag, since the pieces lie elsewhere then.
    BannerBar& BarOf(const vel::RecordPtr& banner) {
        const int index = Band().IndexOf(*banner);
        EXPECT_GE(index, 0);
        return Band().BarAt(size_t(index));
    }
    vel::Rect Box(vel::TimeValue date) { return CellOf(*month_, date).Box(); }
    static BannerShape ShapeOf(const vel::RecordPtr& banner) {
        return BannerShape::Of(EventAccessor(banner));
    }
    // The time the pencil gives at x in the box of date.
    vel::TimeValue TimeAt(vel::TimeValue date, int x) {
        const vel::Rect box = Box(date);
        // Rounds the distance from the box's left edge up to a multiple of 4: 5 pixels count as 8,
        // 20 stay 20, 30 become 32. x must not lie left of the box.
        const vel::TimeValue steps = vel::TimeValue((x - box.left + 3) / 4 * 4);
        // The seconds a pixel stands for are worked out first, as a whole number, and then
        // multiplied; the other order would give slightly different times. In a box 100 pixels
        // wide a pixel is 864 seconds, so 8 pixels give 6912 seconds, or 1:55:12.
        return date + 86400 / vel::TimeValue(box.Width()) * steps;
    }

    // A press, the pointer moved on the way, and its release, with modifiers held at
    // the end (the copy modifier, as a user presses it while dragging).
    void Drag(vel::Point from, vel::Point to, uint16_t modifiers = 0) {
        Front().Press(month_->Key(), from);
        Front().Move(month_->Key(), Midway(from, to));
        Front().Move(month_->Key(), to, modifiers);
        Front().Release(month_->Key(), to, modifiers);
    }
    void DoubleClick(vel::Point at) { Front().DoubleClick(month_->Key(), at); }
    static vel::Point Centre(vel::Rect r) {
        return vel::Point{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // The offset a pencil pressed at y gives in box.
    static int16_t OffsetAt(vel::Rect box, int y) {
        const int dy = y - box.top;
        // The bar lies 2 pixels above the press, but never less than 2 below the top of the box: a
        // press 24 down gives 22, one 20 down gives 18, and 4 or less gives 2.
        return int16_t(dy > 3 ? dy - 2 : 2);
    }
    static vel::Point Midway(vel::Point a, vel::Point b) {
        return vel::Point{int16_t((a.x + b.x) / 2), int16_t((a.y + b.y) / 2)};
    }
    // A negative dx counts from the right edge: in a piece from 100 to 200, 3 gives x 103 and -3
    // gives 197. So the same call reaches either handle whatever the width. The default dy lies 4
    // pixels below the top.
    static vel::Point At(vel::Rect r, int dx, int dy = 4) {
        return vel::Point{int16_t(dx >= 0 ? r.left + dx : r.right + dx), int16_t(r.top + dy)};
    }
    // The 6 x 6 marks of a bar's handles, as drawn.
    int MarksAt(vel::Rect square) {
        vel::HeadlessPort port;
        Render(*month_, port);
        int marks = 0;
        for (const vel::HeadlessPort::Op& op : port.Ops()) {
            marks += op.kind == vel::HeadlessPort::OpKind::kFillRect && op.rect == square ? 1 : 0;
        }
        return marks;
    }
    static vel::Rect TopLeftMark(vel::Rect piece) {
        return vel::MakeRect(piece.left, piece.top, piece.left + 6, piece.top + 6);
    }
    static vel::Rect BottomRightMark(vel::Rect piece) {
        return vel::MakeRect(piece.right - 6, piece.bottom - 6, piece.right, piece.bottom);
    }

    CalendarDocument* doc_ = nullptr;
    MonthWindow* month_ = nullptr;
};

// ---- Handles ----

TEST_F(BannerBandTest, TheBandTakesTheBannersThatReachIntoTheGridHoweverLongAgoTheyBegan) {
    const MonthSpan& span = Month().Grid().Span();
    // Both limits are inclusive. This one begins 1000 days before the grid and ends 1000 days
    // after its first moment; the next ends a second before the grid and stays out, while the one
    // ending exactly on its first second is taken. At the far end a banner starting on the last
    // second is in, and one a second later is out.
    const vel::RecordPtr years = Banner(span.FirstShown() - 1000 * kDay, 2000 * kDay, "Years");
    Banner(span.FirstShown() - 10 * kDay, 10 * kDay - 1, "Ends before");
    const vel::RecordPtr touches = Banner(span.FirstShown() - 10 * kDay, 10 * kDay, "Touches");
    const vel::RecordPtr last = Banner(span.LastShown(), 0, "At the last second");
    Banner(span.LastShown() + 1, kDay, "After");
    // Builds the grid anew, so that the band is read after all five banners have been added.
    Month().Grid().Build();
    std::vector<vel::RecordPtr> bars;
    for (size_t i = 0; i < Band().Count(); ++i) {
        bars.push_back(Band().RecordAt(i));
    }
    EXPECT_EQ(bars, (std::vector<vel::RecordPtr>{years, touches, last}));
}

TEST_F(BannerBandTest, OnlyTheEndsInsideTheMonthHaveHandlesAndMarks) {
    // A handle goes with an end that can be seen. The grid stops at 2 January, so the third
    // banner, which runs to 8 January, can be moved but not stretched; the last runs from 1
    // November to 30 January and offers neither.
    const struct {
        const char* name;
        vel::TimeValue start;
        vel::TimeValue duration;
        bool moves;
        bool stretches;
    } cases[] = {
        {"inside", Day(2026, 12, 8) + 6 * kHour, 2 * kDay, true, true},
        {"from before the grid", Day(2026, 11, 20), 16 * kDay, false, true},
        {"into the next year", Day(2026, 12, 29) + 6 * kHour, 10 * kDay, true, false},
        {"over the whole grid", Day(2026, 11, 1), 90 * kDay, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vel::RecordPtr banner = Banner(c.start, c.duration, "Banner");
        const BannerBar& bar = BarOf(banner);
        // A bar has a piece for each week row it crosses: the start lies in the first and the end
        // in the last, and these may be the same piece.
        const vel::Rect first = bar.Pieces().front();
        const vel::Rect last = bar.Pieces().back();
        EXPECT_EQ(bar.HitPart(At(first, 3)) == BannerBar::kMoveHandle, c.moves);
        EXPECT_EQ(bar.HitPart(At(last, -3)) == BannerBar::kResizeHandle, c.stretches);
        EXPECT_EQ(MarksAt(TopLeftMark(first)), c.moves ? 1 : 0);
        EXPECT_EQ(MarksAt(BottomRightMark(last)), c.stretches ? 1 : 0);
        // Taken away again so that the next case has the band to itself.
        vel::TheUndo().Execute(std::make_unique<DeleteEventCommand>(banner, c.start));
    }
}

TEST_F(BannerBandTest, HandlesReachTwentyPixelsAndTheTextLiesBetween) {
    // Monday 7 December 0:00 to Saturday the 12th: one wide piece.
    BannerBar& bar = BarOf(Banner(Day(2026, 12, 7), 5 * kDay + 12 * kHour, "Week"));
    ASSERT_EQ(bar.Pieces().size(), 1u);
    const vel::Rect piece = bar.Pieces()[0];
    // Wide enough for both handles of twenty pixels with text in between; otherwise the checks at
    // 20 and -21 could land in the opposite handle.
    ASSERT_GT(piece.Width(), 80);
    // The move handle covers offsets 0 to 19 from the left edge, the resize handle the last twenty
    // pixels before the right edge.
    EXPECT_EQ(bar.HitPart(At(piece, 19)), BannerBar::kMoveHandle);
    EXPECT_EQ(bar.HitPart(At(piece, 20)), BannerBar::kTextPart);
    EXPECT_EQ(bar.HitPart(At(piece, -20)), BannerBar::kResizeHandle);
    EXPECT_EQ(bar.HitPart(At(piece, -21)), BannerBar::kTextPart);
    EXPECT_EQ(bar.HitPart(At(piece, 20, -1)), BannerBar::kNoPart) << "above the bar";
    EXPECT_EQ(Band().CursorAt(At(piece, 30)), vel::CursorKind::kIBeam);
    EXPECT_EQ(Band().CursorAt(At(piece, -5)), vel::CursorKind::kResizeColumn);
    EXPECT_EQ(Band().CursorAt(At(piece, 5)), vel::CursorKind::kArrow);
    // The piece of Sunday's short evening: too narrow for text.
    BannerBar& evening = BarOf(Banner(Day(2026, 12, 13) + 21 * kHour, 3 * kHour, "Eve"));
    const vel::Rect narrow = evening.Pieces()[0];
    ASSERT_LE(narrow.Width(), 40);
    EXPECT_EQ(evening.HitPart(At(narrow, narrow.Width() / 2)), BannerBar::kMoveHandle)
        << "the move handle covers a narrow piece first";
}

// ---- Moving and stretching ----

TEST_F(BannerBandTest, TheMoveHandleShiftsTheBarInStepsAndUndoPutsItBack) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 30 * kHour, "Fair");
    const BannerShape before = ShapeOf(fair);
    const vel::Rect piece = BarOf(fair).Pieces()[0];
    const vel::Point grab = At(piece, 5, 6);
    // Two boxes to the right and one row down, 6 pixels more: the start point moves
    // by whole steps of 4.
    const int dx = 2 * Box(Day(2026, 12, 8)).Width() + 6;
    const int dy = Box(Day(2026, 12, 8)).Height();
    const vel::Point drop{int16_t(grab.x + dx), int16_t(grab.y + dy)};
    Front().Press(Month().Key(), grab);
    Front().Move(Month().Key(), drop);
    // While dragging, only the bar on screen moves. The record is written once, on release, which
    // also makes the whole drag a single undo.
    EXPECT_EQ(ShapeOf(fair), before) << "the record waits for the drop";
    EXPECT_NE(BarOf(fair).Pieces()[0], piece) << "the bar follows the pointer";
    Front().Release(Month().Key(), drop);

    // The start point as a pencil would have pressed it, 2 pixels below the bar's top.
    const int startX = piece.left - 2 + (dx / 4 * 4);
    const int pressY = piece.top + dy / 4 * 4 + 2;
    // Two days on and one week down from the 8th is the 17th.
    const vel::Rect target = Box(Day(2026, 12, 17));
    EXPECT_EQ(Iso(EventAccessor(fair).Start()), Iso(TimeAt(Day(2026, 12, 17), startX)));
    EXPECT_EQ(EventAccessor(fair).Duration(), before.duration);
    // The drop also renews the height the offset refers to, so from here on the offset is in
    // pixels of the present box.
    const BannerPlacement placed{OffsetAt(target, pressY), int16_t(target.Height())};
    EXPECT_EQ(EventAccessor(fair).Placement(), placed);
    EXPECT_EQ(BarOf(fair).Pieces()[0].top, target.top + placed.offset);
    ASSERT_NE(vel::TheUndo().NextUndo(), nullptr);
    EXPECT_EQ(vel::TheUndo().NextUndo()->Name(), "Move Banner");
    const BannerShape moved = ShapeOf(fair);
    vel::TheUndo().Undo();
    EXPECT_EQ(ShapeOf(fair), before);
    EXPECT_EQ(BarOf(fair).Pieces()[0], piece);
    vel::TheUndo().Redo();
    // Redo must give the very shape of the drop, offset and height included, and not merely the
    // same start.
    EXPECT_EQ(ShapeOf(fair), moved);
}

TEST_F(BannerBandTest, LessThanAStepOrADropOffTheGridChangesNothing) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 2 * kHour, "Fair");
    const BannerShape before = ShapeOf(fair);
    const vel::Rect piece = BarOf(fair).Pieces()[0];
    // Three pixels are less than one step of 4, so no move takes place and no undo is left.
    Drag(At(piece, 5), At(piece, 8));
    EXPECT_EQ(ShapeOf(fair), before);
    EXPECT_FALSE(vel::TheUndo().CanUndo());
    // Let go over the header: back in its place, but at least 20 hours long.
    Drag(At(piece, 5), vel::Point{int16_t(piece.left + 40), 5});
    EXPECT_EQ(EventAccessor(fair).Start(), before.start);
    EXPECT_EQ(EventAccessor(fair).Placement(), before.placement);
    // The one thing such a drop changes: the two hours become twenty, and no undo entry is made
    // for it.
    EXPECT_EQ(EventAccessor(fair).Duration(), BannerShape::kLeastDragged);
    EXPECT_FALSE(vel::TheUndo().CanUndo());
    // Escape while dragging: as it was.
    const BannerShape raised = ShapeOf(fair);
    Front().Press(Month().Key(), At(piece, 5));
    Front().Move(Month().Key(), At(Box(Day(2026, 12, 24)), 10));
    Key(Month(), vel::HostEvent::kKeyEscape, vel::HostEvent::kCharEscape);
    EXPECT_FALSE(Band().Dragging());
    // The button comes up after Escape has ended the drag; that late release must not drop the bar
    // after all.
    Front().Release(Month().Key(), At(Box(Day(2026, 12, 24)), 10));
    EXPECT_EQ(ShapeOf(fair), raised);
    EXPECT_EQ(vel::TheCursor().Depth(), 0) << "the drag's cursor is gone";
}

TEST_F(BannerBandTest, StretchedToAnHourTheBannerKeepsTwentyHours) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 3 * kDay, "Fair");
    const vel::Rect last = BarOf(fair).Pieces().back();
    // Into Tuesday's box, just past the start's point.
    const int startX = BarOf(fair).Pieces()[0].left - 2;
    // One step past the start point. The check below makes sure the pointer really stands for less
    // than two hours, so the twenty hours that result come from the minimum.
    Drag(At(last, -3), vel::Point{int16_t(startX + 4), int16_t(last.top + 4)});
    EXPECT_LT(TimeAt(Day(2026, 12, 8), startX + 4) - (Day(2026, 12, 8) + 6 * kHour), 2 * kHour);
    EXPECT_EQ(EventAccessor(fair).Start(), Day(2026, 12, 8) + 6 * kHour);
    // Twenty hours in seconds: 20 times 3600.
    EXPECT_EQ(EventAccessor(fair).Duration(), 72000u);
    ASSERT_NE(vel::TheUndo().NextUndo(), nullptr);
    EXPECT_EQ(vel::TheUndo().NextUndo()->Name(), "Size Banner");
}

TEST_F(BannerBandTest, StretchedPastItsStartTheIntervalTurnsAround) {
    // From noon on the 9th to noon on the 11th. The end is then pulled back to the 7th, before the
    // start.
    const vel::TimeValue start = Day(2026, 12, 9) + 12 * kHour;
    const vel::RecordPtr fair = Banner(start, 2 * kDay, "Fair");
    const BannerPlacement placed = EventAccessor(fair).Placement();
    const vel::Rect last = BarOf(fair).Pieces().back();
    // To Monday the 7th, a quarter into its box and 20 pixels down.
    const vel::Rect monday = Box(Day(2026, 12, 7));
    const vel::Point to{int16_t(monday.left + monday.Width() / 4), int16_t(monday.top + 20)};
    Drag(At(last, -3), to);
    const vel::TimeValue from = TimeAt(Day(2026, 12, 7), to.x);
    EXPECT_EQ(Iso(EventAccessor(fair).Start()), Iso(from));
    // The start becomes the pointer's time and the old start becomes the end. With the pointer a
    // quarter into Monday, about 6:00, that makes roughly 54 hours; the old end on the 11th is
    // forgotten.
    EXPECT_EQ(EventAccessor(fair).Duration(), start - from) << "the old start is the end";
    // The pointer is 20 pixels down in Monday's box, and a bar lies 2 above it: 18.
    EXPECT_EQ(EventAccessor(fair).Placement(), (BannerPlacement{18, int16_t(monday.Height())}));
    EXPECT_NE(EventAccessor(fair).Placement(), placed) << "the pointer's place, not the old";
    // Stretched forward again from its new end, the start stays.
    const vel::Rect end = BarOf(fair).Pieces().back();
    const vel::Rect friday = Box(Day(2026, 12, 11));
    Drag(At(end, -3), vel::Point{int16_t(friday.left + 10), int16_t(friday.top + 30)});
    // An ordinary stretch moves the end alone, so start and placement stay although the pointer is
    // now 30 pixels down.
    EXPECT_EQ(EventAccessor(fair).Start(), from);
    EXPECT_EQ(EventAccessor(fair).End(), TimeAt(Day(2026, 12, 11), friday.left + 10));
    EXPECT_EQ(EventAccessor(fair).Placement(), (BannerPlacement{18, int16_t(monday.Height())}));
}

TEST_F(BannerBandTest, ABarDroppedLowInItsBoxIsLiftedToKeepItsTextInside) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, kDay, "Fair");
    const vel::Rect piece = BarOf(fair).Pieces()[0];
    const vel::Rect box = Box(Day(2026, 12, 8));
    const int fontHeight = vel::FontHeight(Band().BannerFont());
    // Moved by whole steps to the bottom of its box.
    const int dy = (box.bottom - 3 - piece.top) / 4 * 4;
    Drag(At(piece, 5, 0), At(piece, 5, dy));
    const BannerPlacement placed = EventAccessor(fair).Placement();
    EXPECT_EQ(placed.scale, box.Height());
    // The lowest offset allowed leaves room for the font and 3 pixels, cut down to a step of 4.
    // With a box of 80 and a font of 12 that is 65, so 64, and the text ends inside the box.
    EXPECT_EQ(placed.offset, (box.Height() - fontHeight - 3) / 4 * 4);
    EXPECT_LE(BarOf(fair).Pieces()[0].bottom, box.bottom);
}

// ---- Copying ----

TEST_F(BannerBandTest, ACopyDragLeavesTheBarAndAddsASecondBannerAtTheDrop) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 30 * kHour, "Fair");
    // A colour other than the yellow of a new banner, so that the copy is seen to take it over and
    // not just to start with the default.
    EventAccessor(fair).SetBannerColour(Colour{0, 65535, 65535});
    Events().CommitRecord(*fair);
    const BannerShape before = ShapeOf(fair);
    const vel::Rect piece = BarOf(fair).Pieces()[0];
    const int dy = 2 * Box(Day(2026, 12, 8)).Height();
    // The modifier is held for the last move and the release, not for the press; the copy is
    // decided by how the drag ends.
    Drag(At(piece, 5), At(piece, 5, 4 + dy), vel::HostEvent::kCopyModifier);
    EXPECT_EQ(ShapeOf(fair), before);
    EXPECT_EQ(BarOf(fair).Pieces()[0], piece);
    ASSERT_EQ(Band().Count(), 2u);
    // The copy begins two weeks later and stands second in the band.
    const vel::RecordPtr copy = Band().RecordAt(1);
    ASSERT_NE(copy, fair);
    // An id shows that the copy has been committed to the store, not just drawn.
    EXPECT_NE(copy->Id(), 0u);
    const EventAccessor copied(copy);
    EXPECT_EQ(copied.Kind(), kBannerEvent);
    EXPECT_EQ(copied.GetRecordText(), "Fair");
    EXPECT_EQ(copied.BannerColour(), (Colour{0, 65535, 65535}));
    // Two rows down: the date two weeks on, the time of day that the start point's
    // pixel gives.
    EXPECT_EQ(Iso(copied.Start()), Iso(TimeAt(Day(2026, 12, 22), piece.left - 2)));
    EXPECT_EQ(copied.Duration(), before.duration);
    EXPECT_EQ(Band().SelectedRecord(), copy);
    // Undo takes the copy away; redo brings it back under its id.
    const vel::RecordId id = copy->Id();
    vel::TheUndo().Undo();
    EXPECT_EQ(Band().Count(), 1u);
    EXPECT_EQ(Events().FindRecordById(id), nullptr);
    vel::TheUndo().Redo();
    EXPECT_NE(Events().FindRecordById(id), nullptr);
    EXPECT_EQ(Band().Count(), 2u);
}

// ---- Colours ----

TEST_F(BannerBandTest, DoublePressesOnAHandleCycleTheColour) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 2 * kDay, "Fair");
    const vel::Rect piece = BarOf(fair).Pieces()[0];
    // A new banner is yellow, so the first double press gives magenta, then cyan, then yellow
    // again.
    const Colour cycle[] = {{65535, 0, 65535}, {0, 65535, 65535}, {65535, 65535, 0}};
    for (const Colour& colour : cycle) {
        DoubleClick(At(piece, 3));
        EXPECT_EQ(EventAccessor(fair).BannerColour(), colour);
    }
    // The field's bytes are big-endian: magenta reads FF FF 00 00 FF FF.
    DoubleClick(At(BarOf(fair).Pieces().back(), -3));
    // The length is given because the bytes hold zeros, at which a plain literal would be cut off.
    // Each component is 16 bits, so 65535 is FF FF.
    EXPECT_EQ(*fair->Data().Find(kBannerColourTag), std::string("\xFF\xFF\x00\x00\xFF\xFF", 6));
    // A colour of its own becomes yellow; a double press on the text does nothing.
    EventAccessor(fair).SetBannerColour(Colour{1, 2, 3});
    Events().CommitRecord(*fair);
    DoubleClick(At(piece, 3));
    EXPECT_EQ(EventAccessor(fair).BannerColour(), (Colour{65535, 65535, 0}));
    DoubleClick(At(piece, 30));
    EXPECT_EQ(EventAccessor(fair).BannerColour(), (Colour{65535, 65535, 0}));
    EXPECT_EQ(ShapeOf(fair).start, Day(2026, 12, 8) + 6 * kHour) << "no drag came of it";
}

// ---- Text ----

TEST_F(BannerBandTest, APressOnTheTextEditsItInPlaceAndReturnCommitsUndoably) {
    const vel::RecordPtr fair =
        Banner(Day(2026, 12, 17) + 6 * kHour, 3 * kDay + 12 * kHour, "Fair");  // to Sunday
    BannerBar& bar = BarOf(fair);
    ASSERT_EQ(bar.Pieces().size(), 2u);
    const vel::Rect first = bar.Pieces()[0];
    // Pressed at the end of the text, the caret goes after it.
    Click(Month(), At(first, -25));
    ASSERT_TRUE(bar.IsEditing());
    EXPECT_EQ(bar.EditedPiece(), 0u);
    const vel::HostEditField& field = *bar.EditField();
    EXPECT_EQ(field.Text(), "Fair");
    // The field fills the piece between its two handles, 20 pixels in from each side.
    EXPECT_EQ(field.Frame(),
              vel::MakeRect(first.left + 20, first.top, first.right - 20, first.bottom));
    EXPECT_EQ(field.BackColour(), vel::kYellow);
    EXPECT_EQ(field.Font(), Band().BannerFont());
    EXPECT_EQ(Front().OpenTextFields().size(), 1u);
    // The leading space shows where the caret stood: it is appended to "Fair". The return ends the
    // edit and writes the record.
    Type(Month(), " day\r");
    EXPECT_FALSE(bar.IsEditing());
    EXPECT_EQ(EventAccessor(fair).GetRecordText(), "Fair day");
    EXPECT_EQ(EventAccessor(fair).Start(), Day(2026, 12, 17) + 6 * kHour) << "banners keep times";
    EXPECT_TRUE(Month().Grid().BandSelected());
    vel::TheUndo().Undo();
    EXPECT_EQ(EventAccessor(fair).GetRecordText(), "Fair");
    // The second piece edits there; Escape leaves the text as it was.
    Click(Month(), At(BarOf(fair).Pieces()[1], 25));
    ASSERT_TRUE(bar.IsEditing());
    EXPECT_EQ(bar.EditedPiece(), 1u);
    Type(Month(), "xyz");
    Key(Month(), vel::HostEvent::kKeyEscape, vel::HostEvent::kCharEscape);
    EXPECT_FALSE(bar.IsEditing());
    EXPECT_EQ(EventAccessor(fair).GetRecordText(), "Fair");
}

TEST_F(BannerBandTest, AnEditEndsWhenAnotherPartOfTheMonthIsChosen) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 2 * kDay, "Fair");
    const vel::RecordPtr trip = Banner(Day(2026, 12, 22), 2 * kDay, "Trip");
    Click(Month(), At(BarOf(fair).Pieces()[0], -25));
    Type(Month(), "!");
    // A press on another banner writes the open edit first and then starts its own, so at no time
    // are two edits open here.
    Click(Month(), At(BarOf(trip).Pieces()[0], -25));
    EXPECT_EQ(EventAccessor(fair).GetRecordText(), "Fair!");
    EXPECT_EQ(Band().SelectedRecord(), trip);
    EXPECT_TRUE(BarOf(trip).IsEditing());
    Type(Month(), "?");
    // Choosing a day's box does the same and takes the selection away from the band.
    Click(Month(), EmptyPartOf(CellOf(Month(), Day(2026, 12, 3))));
    EXPECT_EQ(EventAccessor(trip).GetRecordText(), "Trip?");
    EXPECT_FALSE(Month().Grid().BandSelected());
    EXPECT_EQ(Month().Grid().SelectedCell(), &CellOf(Month(), Day(2026, 12, 3)));
    // Stepping to another month keeps what was being typed.
    Click(Month(), At(BarOf(fair).Pieces()[0], -25));
    Type(Month(), "?");
    Click(Month(), Centre(Month().Heading()->NextButton().Frame()));
    // Read through the record, which the test holds, as the month on show is now another one.
    EXPECT_EQ(EventAccessor(fair).GetRecordText(), "Fair!?");
}

TEST_F(BannerBandTest, APrivateBannerRefusesItsTextAndItsKeysWhileHidden) {
    const vel::RecordPtr secret = Banner(Day(2026, 12, 8) + 6 * kHour, 2 * kDay, "Secret");
    EventAccessor(secret).SetPrivate(true);
    // Committed before the bar is looked up, so that the bar shows the privacy flag as well.
    Events().CommitRecord(*secret);
    BannerBar& bar = BarOf(secret);
    EXPECT_EQ(bar.Text(), "Private");
    Click(Month(), At(bar.Pieces()[0], 30));
    // The edit is refused with a message that names the setting to change, but the press still
    // selects the banner. That matters for what follows: Delete then reaches a selected banner and
    // must be turned down for its privacy, not for want of a selection.
    EXPECT_FALSE(bar.IsEditing());
    EXPECT_NE(Dialogs().LastMessage().find("Show All Private Text"), std::string::npos);
    EXPECT_TRUE(Month().Grid().BandSelected());
    Key(Month(), vel::HostEvent::kKeyDelete);
    EXPECT_EQ(Band().Count(), 1u);
    EXPECT_FALSE(vel::TheMenus().IsMenuItemBound(300, 6)) << "no Clear either";
}

// ---- Deleting ----

TEST_F(BannerBandTest, DeleteBackspaceAndClearTakeTheSelectedBannerUndoably) {
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 2 * kDay, "Fair");
    // Worked out once for all three ways, since each undo puts the banner back where it was.
    const vel::Point handle = At(BarOf(fair).Pieces()[0], 3);
    const struct {
        const char* name;
        std::function<void()> remove;
    } ways[] = {
        {"Delete", [&] { Key(Month(), vel::HostEvent::kKeyDelete); }},
        {"Backspace",
         [&] { Key(Month(), vel::HostEvent::kKeyBackspace, vel::HostEvent::kCharBackspace); }},
        {"Edit > Clear", [&] { ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(300, 6)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // A press on the handle selects without opening the text; in an open field, Delete and
        // Backspace would edit the text instead.
        Click(Month(), handle);
        ASSERT_EQ(Band().SelectedRecord(), fair);
        way.remove();
        EXPECT_EQ(Band().Count(), 0u);
        // Gone from the store too, not just from the band; the undo then restores it for the next
        // way.
        EXPECT_EQ(Events().FindRecordById(fair->Id()), nullptr);
        vel::TheUndo().Undo();
        ASSERT_EQ(Band().Count(), 1u);
    }
}

// ---- The pencil ----

TEST_F(BannerBandTest, ThePencilDrawsOutABannerAndItsTextFollowsWithoutAnUndo) {
    Click(Month(), Centre(Month().Heading()->PencilButton()->Frame()));
    const vel::Rect tuesday = Box(Day(2026, 12, 8));
    const vel::Rect thursday = Box(Day(2026, 12, 10));
    // 20 pixels in is a whole step and stays 20; the end point at 30 counts as 32 in the expected
    // end.
    const vel::Point from{int16_t(tuesday.left + 20), int16_t(tuesday.top + 24)};
    const vel::Point to{int16_t(thursday.left + 30), int16_t(thursday.top + 40)};
    // Press and release are sent singly here, rather than through Drag, so that the cursor can be
    // checked while the button is down.
    Front().Press(Month().Key(), from);
    EXPECT_EQ(vel::TheCursor().Current(), vel::CursorKind::kPencil);
    Front().Move(Month().Key(), Midway(from, to));
    Front().Move(Month().Key(), to);
    Front().Release(Month().Key(), to);
    EXPECT_EQ(vel::TheCursor().Depth(), 0);
    ASSERT_EQ(Band().Count(), 1u);
    const vel::RecordPtr banner = Band().RecordAt(0);
    const EventAccessor drawn(banner);
    EXPECT_EQ(drawn.Start(), TimeAt(Day(2026, 12, 8), from.x));
    EXPECT_EQ(drawn.End(), TimeAt(Day(2026, 12, 10), to.x));
    // The press was 24 pixels down, so the offset is 22. It comes from the point of the press, not
    // from the release at 40.
    EXPECT_EQ(drawn.Placement(), (BannerPlacement{22, int16_t(tuesday.Height())}));
    // Its text is edited at once, in the middle of its first piece.
    BannerBar& bar = BarOf(banner);
    ASSERT_TRUE(bar.IsEditing());
    const vel::Rect first = bar.Pieces()[0];
    const vel::Rect field = bar.EditField()->Frame();
    // Equal sums of left and right mean equal centres, with no rounding from halving.
    EXPECT_EQ(field.left + field.right, first.left + first.right);
    // The pencil serves for one banner and then puts itself away.
    EXPECT_FALSE(Month().Grid().PencilOn());
    Type(Month(), "Trip\r");
    // The accessor was made before the typing and still reads the new text, so it looks at the
    // record and keeps no copy.
    EXPECT_EQ(drawn.GetRecordText(), "Trip");
    EXPECT_FALSE(vel::TheUndo().CanUndo()) << "a new banner's first text is not undone";
}

TEST_F(BannerBandTest, ThePencilDrawnBackwardsStartsAtThePointer) {
    Click(Month(), Centre(Month().Heading()->PencilButton()->Frame()));
    const vel::Rect friday = Box(Day(2026, 12, 18));
    const vel::Rect wednesday = Box(Day(2026, 12, 16));
    const vel::Point from{int16_t(friday.left + 40), int16_t(friday.top + 24)};
    const vel::Point to{int16_t(wednesday.left + 8), int16_t(wednesday.top + 30)};
    // Pressed on Friday and released on Wednesday: the release gives the start and the press gives
    // the end.
    Drag(from, to);
    ASSERT_EQ(Band().Count(), 1u);
    const EventAccessor drawn(Band().RecordAt(0));
    EXPECT_EQ(drawn.Start(), TimeAt(Day(2026, 12, 16), to.x));
    EXPECT_EQ(drawn.End(), TimeAt(Day(2026, 12, 18), from.x));
    // Drawn backwards, the placement goes with the new start, so it comes from the release: 30
    // pixels down gives 28.
    EXPECT_EQ(drawn.Placement(), (BannerPlacement{28, int16_t(wednesday.Height())}));
}

TEST_F(BannerBandTest, EscapeOnTheTextOfABannerJustDrawnDeletesIt) {
    Click(Month(), Centre(Month().Heading()->PencilButton()->Frame()));
    const vel::Rect box = Box(Day(2026, 12, 23));
    // Pressed and released on the same spot, the pencil still makes a banner, brought up to the
    // least length.
    Click(Month(), vel::Point{int16_t(box.left + 10), int16_t(box.top + 24)});
    ASSERT_EQ(Band().Count(), 1u);
    EXPECT_EQ(EventAccessor(Band().RecordAt(0)).Duration(), BannerShape::kLeastDragged)
        << "a click draws 20 hours";
    ASSERT_TRUE(Band().BarAt(0).IsEditing());
    Key(Month(), vel::HostEvent::kKeyEscape, vel::HostEvent::kCharEscape);
    EXPECT_EQ(Band().Count(), 0u);
    // The record is removed from the store as well, so no empty banner is left in the calendar.
    EXPECT_EQ(Events().RecordCount(), 0u);
}

TEST_F(BannerBandTest, ThreeDoublePressesOnANewBannersHandleBringBackYellow) {
    Click(Month(), Centre(Month().Heading()->PencilButton()->Frame()));
    const vel::Rect box = Box(Day(2026, 12, 1));
    // This also opens the new banner's text for editing, with nothing typed yet.
    Click(Month(), vel::Point{int16_t(box.left + 4), int16_t(box.top + 24)});
    ASSERT_EQ(Band().Count(), 1u);
    const vel::RecordPtr banner = Band().RecordAt(0);
    const vel::Point handle = At(BarOf(banner).Pieces()[0], 2);
    // The first double press closes that open edit with its text still empty. Unlike Escape this
    // must keep the banner; the three steps then lead over magenta and cyan to yellow.
    for (int i = 0; i < 3; ++i) {
        DoubleClick(handle);
    }
    EXPECT_EQ(EventAccessor(banner).BannerColour(), (Colour{65535, 65535, 0}));
    EXPECT_EQ(Band().Count(), 1u) << "the empty text it was given keeps it";
}

TEST_F(BannerBandTest, WithoutColourBarsAreFramedAndEditedOnWhite) {
    // Set before the banner is made, so that the bar is drawn and its text field opened without
    // colour from the start.
    Front().SetColourLevel(1);
    const vel::RecordPtr fair = Banner(Day(2026, 12, 8) + 6 * kHour, 2 * kDay, "Fair");
    const vel::Rect piece = BarOf(fair).Pieces()[0];
    vel::HeadlessPort port;
    Render(Month(), port);
    int framed = 0;
    for (const vel::HeadlessPort::Op& op : port.Ops()) {
        // Counts frames that match the piece exactly and are in the text colour; one is expected,
        // and no yellow fill anywhere in the month.
        framed += op.kind == vel::HeadlessPort::OpKind::kFrameRect && op.rect == piece &&
                          op.colour == Band().TextColour()
                      ? 1
                      : 0;
        EXPECT_FALSE(op.kind == vel::HeadlessPort::OpKind::kFillRect && op.colour == vel::kYellow);
    }
    EXPECT_EQ(framed, 1);
    Click(Month(), At(piece, 30));
    ASSERT_TRUE(BarOf(fair).IsEditing());
    EXPECT_EQ(BarOf(fair).EditField()->BackColour(), vel::kWhite);
    EXPECT_EQ(BarOf(fair).EditField()->TextColour(), Band().TextColour());
    Front().SetColourLevel(24);
}

}  // namespace
}  // namespace cal::test
