/*
 * Shows a month grid's banners as bars, turning times into pixel points and back, and turns
 * presses, moves and releases into selections, drags and undoable commands. Bars live in start
 * order in bars_; selected_ points at one of them and drag_ holds the gesture in progress. A drag
 * works on shapes: each pointer move derives a new shape from the one the banner had at the press
 * and previews it on the bar, and the release writes the result to the record. Commits and
 * commands come back as notices that may add, recompute or remove bars, so indexes are looked up
 * again after them and members are cleared before them.
 */
#include "views/BannerBand.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <velcore/HostCursor.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostEvent.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostUndo.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarStore.h"
#include "core/CommandSupport.h"
#include "core/CopyBannerCommand.h"
#include "core/DeleteEventCommand.h"
#include "core/MoveBannerCommand.h"
#include "core/Privacy.h"
#include "rules/EventFields.h"
#include "views/BannerBar.h"
#include "views/MonthGrid.h"

namespace cal {
namespace {

// A piece of a bar keeps this far from the edges of its row's cells.
constexpr int kPieceInset = 2;
// The end piece is never narrower.
constexpr int kLeastPiece = 10;
// A pencil's x counts in steps of this many pixels.
constexpr int kPencilStep = 4;
// A dropped bar keeps this much of its box below its top, beside the font's height.
constexpr int kRoomBelow = 6;
// A dropped bar that hangs too low is lifted until the font's height and this much fit below its
// top; the offset is then rounded down to a drag step.
constexpr int kLiftedRoom = 3;

vel::CursorKind CursorOf(BannerBand::DragMode mode) {
    switch (mode) {
        case BannerBand::DragMode::kResize:
            return vel::CursorKind::kResizeColumn;
        case BannerBand::DragMode::kPencil:
            return vel::CursorKind::kPencil;
        default:
            return vel::CursorKind::kMove;
    }
}

// The largest multiple of step at or below value.
int FloorTo(int value, int step) {
    // Integer division rounds towards zero, so negative values are rounded up by magnitude first:
    // with step 4, 7 gives 4, -1 gives -4 and -5 gives -8. Without this, the step around zero
    // would be twice as wide as the others.
    return value >= 0 ? value / step * step : -((-value + step - 1) / step * step);
}

}  // namespace

BannerBand::BannerBand(vel::HostView& view, vel::Rect frame, MonthGrid& grid)
    : vel::HostViewPane(view, frame), grid_(grid), textColour_(vel::kBlack) {}

BannerBand::~BannerBand() {
    // StartDrag pushed a cursor for the drag, and it must come off the stack even when the band
    // goes in mid-drag.
    if (drag_) {
        vel::TheCursor().PopCursor();
    }
}

void BannerBand::SetFonts(const vel::HostFont& bannerFont, vel::Colour textColour) {
    font_ = bannerFont;
    textColour_ = textColour;
    // Bar heights, and the offsets held inside the cells, depend on the font, so the pieces have
    // to be worked out again.
    Rebuild();
}

int16_t BannerBand::BarHeight() const {
    return int16_t(vel::FontHeight(font_) + kBarPadding);
}

bool BannerBand::Accepts(const vel::HostRecord& record) const {
    if (record.Data().Kind() != kBannerEvent || record.Store() == nullptr ||
        record.Store() != grid_.Document().Store()) {
        return false;
    }
    const ConstEventAccessor banner(&record);
    const MonthSpan& span = grid_.Span();
    // The sum is made in 64 bits so that a late start with a long duration cannot wrap round to an
    // early end. Both comparisons include equality: a banner ending exactly at the first shown
    // moment still counts.
    const uint64_t end = uint64_t(banner.Start()) + banner.Duration();
    return banner.Start() <= span.LastShown() && end >= span.FirstShown();
}

// ---- Bars ----

BannerBar* BannerBand::BarOf(const vel::HostRecord& record) const {
    const int index = IndexOf(record);
    return index >= 0 ? bars_[size_t(index)].get() : nullptr;
}

int BannerBand::IndexOf(const vel::HostRecord& record) const {
    for (size_t i = 0; i < bars_.size(); ++i) {
        if (bars_[i]->Record().get() == &record) {
            return int(i);
        }
    }
    return -1;
}

const vel::RecordPtr& BannerBand::RecordAt(size_t index) const {
    return bars_[index]->Record();
}

const std::vector<vel::Rect>& BannerBand::PiecesAt(size_t index) const {
    return bars_[index]->Pieces();
}

int BannerBand::Add(const vel::RecordPtr& record) {
    // A record that already has a bar keeps that same object, so selected_ stays valid along with
    // the bar's edit and selection. The index is looked up after sorting, because a changed start
    // may have moved the bar.
    if (BannerBar* bar = BarOf(*record)) {
        bar->Recompute();
    } else {
        bars_.push_back(std::make_unique<BannerBar>(*this, record));
    }
    Sort();
    return IndexOf(*record);
}

void BannerBand::Remove(const vel::HostRecord& record) {
    const int index = IndexOf(record);
    if (index < 0) {
        return;
    }
    // The drag is dropped here without FinishDrag, which would go on to store a shape in the
    // record being removed. The cursor still has to be popped to match StartDrag.
    if (drag_ && drag_->record.get() == &record) {
        drag_.reset();
        vel::TheCursor().PopCursor();
    }
    BannerBar* bar = bars_[size_t(index)].get();
    // The field goes without a commit: EndEdit would run a text command on a record that is just
    // being taken away.
    bar->DropEditField();
    bar->Invalidate();
    if (selected_ == bar) {
        selected_ = nullptr;
        View().UpdateEditMenu();
    }
    // The bar may be the one whose gesture deleted it: it goes once that has returned.
    View().DeferDelete(std::shared_ptr<BannerBar>(std::move(bars_[size_t(index)])));
    bars_.erase(bars_.begin() + index);
}

void BannerBand::Clear() {
    // Going through Remove ends any drag, edit field and selection along with the bars. Taking the
    // last bar first means no others have to shift.
    while (!bars_.empty()) {
        Remove(*bars_.back()->Record());
    }
    Invalidate();
}

void BannerBand::Rebuild() {
    // The edit field would lie where the bar was.
    EndEdit();
    for (const std::unique_ptr<BannerBar>& bar : bars_) {
        bar->Recompute();
    }
    Invalidate();
}

void BannerBand::Sort() {
    // Equal starts are ordered by record id, so overlapping bars keep a fixed order. Sorting moves
    // the owning pointers and not the bars, so selected_ stays valid while indexes do not.
    std::stable_sort(bars_.begin(), bars_.end(), [](const auto& a, const auto& b) {
        const vel::TimeValue startA = EventAccessor(a->Record()).Start();
        const vel::TimeValue startB = EventAccessor(b->Record()).Start();
        if (startA != startB) {
            return startA < startB;
        }
        return a->Record()->Id() < b->Record()->Id();
    });
}

int BannerBand::Find(vel::Point point) const {
    // Draw paints from the last bar to the first, so the first match here is the one seen on top.
    for (size_t i = 0; i < bars_.size(); ++i) {
        if (bars_[i]->Contains(point)) {
            return int(i);
        }
    }
    return -1;
}

int BannerBand::Selected() const {
    return selected_ != nullptr ? IndexOf(*selected_->Record()) : -1;
}

void BannerBand::Select(int index) {
    BannerBar* bar =
        index >= 0 && size_t(index) < bars_.size() ? bars_[size_t(index)].get() : nullptr;
    if (bar == selected_) {
        return;
    }
    // The edit is committed while its bar still has the selection, so that the
    // commit's notice leaves the selection where it is.
    if (selected_ != nullptr) {
        selected_->EndEdit();
    }
    // Read after the commit, since Remove clears selected_ if the commit's notices take that bar
    // away.
    BannerBar* old = selected_;
    selected_ = bar;
    if (old != nullptr) {
        old->SetSelected(false);
    }
    if (bar != nullptr) {
        bar->SetSelected(true);
    }
    View().UpdateEditMenu();
}

vel::RecordPtr BannerBand::SelectedRecord() const {
    return selected_ != nullptr ? selected_->Record() : nullptr;
}

void BannerBand::EndEdit() {
    for (const std::unique_ptr<BannerBar>& bar : bars_) {
        if (bar->IsEditing()) {
            bar->EndEdit();
            // The loop must not go on after a commit, whose notices may add, sort or remove bars
            // while it walks them.
            return;
        }
    }
}

// ---- Geometry ----

int BannerBand::OffsetIn(BannerPlacement placement, int h) const {
    // The offset was measured in a cell of height scale and is carried over in proportion: offset
    // 40 at scale 80 becomes 60 in a cell 120 high. Without a scale the offset is taken as pixels.
    int offset = placement.scale > 0 ? placement.offset * h / placement.scale : placement.offset;
    // A banner never placed (made elsewhere, a holiday) goes below the cell's first
    // line, which stays readable.
    if (placement.scale <= 0 && placement.offset == 0) {
        const vel::HostLook& look = vel::TheLook();
        offset = look.listMargins.top + vel::FontHeight(look.entryFont) + 3 + 1;
    }
    const int barHeight = BarHeight();
    // Two pixels stay free below the bar: with a bar 16 high in a cell of 60, the lowest offset is
    // 42. In a cell too short for the bar the top stays 2 pixels down and the bar runs over the
    // bottom.
    if (offset + barHeight + 2 > h) {
        offset = std::max(h - (barHeight + 2), 2);
    }
    return std::max(offset, 0);
}

vel::Point BannerBand::PointOf(vel::TimeValue t, BannerPlacement placement) const {
    const MonthSpan& span = grid_.Span();
    if (span.Weeks() <= 0) {
        return {};
    }
    t = std::clamp(t, span.FirstShown(), span.LastShown());
    const vel::Rect cell = grid_.CellBox(span.IndexOf(t)).outer;
    // At least 1, so that a collapsed cell does not divide by zero, and 64 bits wide for the
    // product of seconds and pixels below.
    const int64_t w = std::max(cell.Width(), 1);
    // Adding one pixel's seconds less one makes up for the whole seconds per pixel PlaceAt works
    // with. In a cell 130 wide, x 8 is stored as 664 * 8 = 5312 seconds; 5312 * 130 = 690560 falls
    // short of 8 * 86400 = 691200, and the added 663 brings the result back to 8 instead of 7.
    const int64_t x = cell.left + (vel::kSecondsPerDay / w + int64_t(vel::TimeOfDay(t)) * w - 1) /
                                      vel::kSecondsPerDay;
    const int y = cell.top + OffsetIn(placement, cell.Height());
    return vel::Point{int16_t(x), int16_t(y)};
}

std::vector<vel::Rect> BannerBand::PiecesOf(vel::TimeValue start, vel::TimeValue duration,
                                            BannerPlacement placement) const {
    std::vector<vel::Rect> pieces;
    const MonthSpan& span = grid_.Span();
    const uint64_t end = uint64_t(start) + duration;
    if (span.Weeks() <= 0 || start > span.LastShown() || end < span.FirstShown()) {
        return pieces;
    }
    const vel::TimeValue from = std::max(start, span.FirstShown());
    const vel::TimeValue to = vel::TimeValue(std::min<uint64_t>(end, span.LastShown()));
    const size_t first = span.IndexOf(from);
    const size_t last = span.IndexOf(to);
    const vel::Point startPoint = PointOf(from, placement);
    const vel::Point endPoint = PointOf(to, placement);
    const int barHeight = BarHeight();
    // Cells are numbered through the span, seven to a row. A banner from cell 5 to cell 15 gives
    // cells 5 to 6, 7 to 13 and 14 to 15.
    for (size_t row = first / 7; row <= last / 7; ++row) {
        const size_t leftCell = row == first / 7 ? first : row * 7;
        const size_t rightCell = row == last / 7 ? last : row * 7 + 6;
        const vel::Rect leftBox = grid_.CellBox(leftCell).outer;
        const int left = row == first / 7 ? startPoint.x + kPieceInset : leftBox.left + kPieceInset;
        // Later rows scale the offset by their own cell height, so the bar sits at the same
        // relative place in each row.
        const int top =
            row == first / 7 ? startPoint.y : leftBox.top + OffsetIn(placement, leftBox.Height());
        const int most = grid_.CellBox(rightCell).outer.right - kPieceInset;
        int right = most;
        if (row == last / 7) {
            // The cell's right edge wins over the least width: with left 92, an end at 95 and most
            // 98, the piece asks for 102 and gets 98.
            right = std::min(std::max<int>(endPoint.x, left + kLeastPiece), most);
        }
        // In a very narrow or late start cell left can lie past most; the piece then has no width
        // rather than a negative one.
        pieces.push_back(vel::MakeRect(left, top, std::max(right, left), top + barHeight));
    }
    return pieces;
}

bool BannerBand::PlaceAt(vel::Point point, vel::TimeValue& start,
                         BannerPlacement& placement) const {
    const int index = grid_.CellIndexAt(point);
    if (index < 0) {
        return false;
    }
    const vel::Rect cell = grid_.CellBox(size_t(index)).outer;
    const int w = std::max(cell.Width(), 1);
    // Rounds up to the next pencil step, so 5 pixels into the cell counts as 8 while 4 stays 4.
    const int x = (point.x - cell.left + kPencilStep - 1) / kPencilStep * kPencilStep;
    // Rounding up may pass the cell's right edge: in a cell 98 wide, 97 becomes 100, and 881 * 100
    // = 88100 seconds would fall on the next day. The limit keeps the start on the pressed day.
    const vel::TimeValue timeOfDay = std::min<vel::TimeValue>(
        vel::TimeValue(vel::kSecondsPerDay / w) * vel::TimeValue(x), vel::kSecondsPerDay - 1);
    start = grid_.Span().DateAt(size_t(index)) + timeOfDay;
    const int dy = point.y - cell.top;
    // The bar's top lies 2 pixels above the point but at least 2 below the cell's top: 10 gives 8,
    // and 3 gives 2. The upper bound keeps the result within 16 bits.
    placement.offset = int16_t(dy > 3 && dy < 32770 ? dy - 2 : 2);
    // The cell's height is kept with the offset so that OffsetIn can rescale it when the cells
    // change size.
    placement.scale = int16_t(cell.Height());
    return true;
}

vel::RecordPtr BannerBand::CreateWithPencil(vel::Point point) {
    CalendarStore* store = grid_.Document().Events();
    vel::TimeValue start = 0;
    BannerPlacement placement;
    if (store == nullptr || !PlaceAt(point, start, placement)) {
        return nullptr;
    }
    const vel::RecordPtr banner = store->NewRecord();
    // Start and placement are set before the commit, because the bar made by its notice reads them
    // from the record.
    EventAccessor(banner).MakeBanner(start, 0, placement);
    store->CommitRecord(*banner);
    // The commit's notice has added the bar; it is the one selected.
    Select(Add(banner));
    grid_.SelectBand();
    return banner;
}

// ---- Drags ----

void BannerBand::StartDrag(BannerBar& bar, DragMode mode, vel::Point at) {
    // An unfinished drag is ended first, so that each pushed cursor gets its pop.
    if (drag_) {
        CancelDrag();
    }
    // The shape is taken from the record once, at the press. Previews are computed from it and not
    // from one another, so rounding does not add up as the pointer moves.
    drag_ = Drag{bar.Record(), mode, at, BannerShape::Of(EventAccessor(bar.Record()))};
    vel::TheCursor().PushCursor(CursorOf(mode));
}

vel::Point BannerBand::HeldInGrid(vel::Point point) const {
    const vel::Rect area = grid_.GridArea();
    // The right and bottom edges lie outside the cells, so the furthest point allowed is one pixel
    // before them; otherwise PlaceAt would find no cell there.
    return vel::Point{int16_t(std::clamp<int>(point.x, area.left, area.right - 1)),
                      int16_t(std::clamp<int>(point.y, area.top, area.bottom - 1))};
}

BannerShape BannerBand::DraggedShape(vel::Point point) const {
    if (!drag_) {
        return {};
    }
    const int dx = point.x - drag_->pressed.x;
    const int dy = point.y - drag_->pressed.y;
    // Less than a step from the press is no drag at all, whatever the handle.
    if (drag_->mode != DragMode::kPencil && std::abs(dx) < kDragStep && std::abs(dy) < kDragStep) {
        return drag_->before;
    }
    // The pencil stretches its new banner just as a resize handle does, but from the first pixel,
    // without the threshold above.
    return drag_->mode == DragMode::kMove ? MovedShape(*drag_, point)
                                          : StretchedShape(*drag_, point);
}

BannerShape BannerBand::MovedShape(const Drag& drag, vel::Point point) const {
    const int dx = FloorTo(point.x - drag.pressed.x, kDragStep);
    const int dy = FloorTo(point.y - drag.pressed.y, kDragStep);
    // The bar's start point moves by the steps; a pencil pressed 2 pixels below a
    // bar's top would have placed it there.
    const vel::Point from = PointOf(drag.before.start, drag.before.placement);
    const vel::Point to = HeldInGrid(vel::Point{int16_t(from.x + dx), int16_t(from.y + dy + 2)});
    // Only the start and placement are replaced below, so a move keeps the length.
    BannerShape shape = drag.before;
    if (!PlaceAt(to, shape.start, shape.placement)) {
        return drag.before;
    }
    return shape;
}

BannerShape BannerBand::StretchedShape(const Drag& drag, vel::Point point) const {
    const vel::Point held = HeldInGrid(point);
    vel::TimeValue at = 0;
    BannerPlacement placement;
    if (!PlaceAt(held, at, placement)) {
        return drag.before;
    }
    // The start stays where it is unless the pointer lies before it: then the
    // pointer gives the start and the old start the end.
    const MonthSpan& span = grid_.Span();
    const vel::TimeValue fixed = drag.before.start;
    // The start may lie before the shown span, with just the end handle in view; it is then
    // compared as if it were at the first shown cell.
    const int fixedCell = int(span.IndexOf(std::clamp(fixed, span.FirstShown(), span.LastShown())));
    const int pointerCell = grid_.CellIndexAt(held);
    const int fixedX = PointOf(fixed, drag.before.placement).x;
    // Cells are compared before pixels, since an x further left may still be later when it lies in
    // a lower row.
    const bool before = pointerCell < fixedCell || (pointerCell == fixedCell && held.x < fixedX);
    if (before) {
        // With the old start at noon on the 10th and the pointer at noon on the 8th, the banner
        // starts on the 8th and lasts two days. PlaceAt rounds times up, so at can reach fixed
        // although the pointer lies left of it; the length is then zero instead of a wrapped
        // difference.
        return BannerShape{at, fixed > at ? fixed - at : 0, placement};
    }
    return BannerShape{fixed, at > fixed ? at - fixed : 0, drag.before.placement};
}

BannerShape BannerBand::Dropped(BannerShape shape) const {
    shape.duration = std::max(shape.duration, BannerShape::kLeastDragged);
    const int fontHeight = vel::FontHeight(font_);
    BannerPlacement& placement = shape.placement;
    // With font height 12 and a box of 80, offset 70 leaves 10, less than the 18 needed, so the
    // offset becomes 80 - 12 - 3 = 65, rounded down to 64.
    if (placement.scale > 0 && placement.scale - placement.offset < fontHeight + kRoomBelow) {
        const int offset = FloorTo(placement.scale - fontHeight - kLiftedRoom, kDragStep);
        placement.offset = int16_t(std::max(offset, 2));
    }
    return shape;
}

void BannerBand::CancelDrag() {
    if (drag_) {
        // The point -1, -1 stands for a release off the grid, which puts the bar back.
        FinishDrag(vel::Point{-1, -1}, false);
    }
}

void BannerBand::FinishDrag(vel::Point point, bool copy) {
    // Needs a drag in progress. The copy and the shape are taken before drag_ is reset, as
    // DraggedShape reads it; the reset comes before any commit, so that a notice calling Remove
    // does not pop the cursor a second time.
    const Drag drag = *drag_;
    const BannerShape shape = DraggedShape(point);
    drag_.reset();
    vel::TheCursor().PopCursor();
    BannerBar* bar = BarOf(*drag.record);
    if (bar == nullptr) {
        return;
    }
    const bool taken = grid_.GridArea().Contains(point);
    if (!taken) {
        // Back where it was, at least 20 hours long.
        bar->Recompute();
        if (drag.before.duration < BannerShape::kLeastDragged) {
            BannerShape raised = drag.before;
            raised.duration = BannerShape::kLeastDragged;
            EventAccessor fields(drag.record);
            raised.StoreInto(fields);
            // This goes straight to the record without a command, so the lengthening makes no undo
            // step.
            CommitEvent(drag.record);
        }
        // Cancelling the pencil does not take the new banner away: it stays with the least length
        // and is opened for its text.
        if (drag.mode == DragMode::kPencil) {
            FinishPencil(*bar);
        }
        return;
    }
    if (drag.mode == DragMode::kPencil) {
        // The banner's first shape is part of its making: nothing to undo.
        EventAccessor fields(drag.record);
        Dropped(shape).StoreInto(fields);
        CommitEvent(drag.record);
        FinishPencil(*bar);
        return;
    }
    // Tested before Dropped, which would lengthen a short banner on a mere click of its handle. It
    // also keeps such a click from making a copy.
    if (shape == drag.before) {
        bar->Recompute();
        return;
    }
    const BannerShape dropped = Dropped(shape);
    bar->Recompute();
    if (copy) {
        vel::TheUndo().Execute(std::make_unique<CopyBannerCommand>(drag.record, dropped));
        return;
    }
    // The drop rules can lead back to the old shape, as when a 20-hour banner is squeezed to 5
    // hours and raised to 20 again; no empty undo step is made for that.
    if (dropped == drag.before) {
        return;
    }
    const char* name = drag.mode == DragMode::kMove ? "Move Banner" : "Size Banner";
    vel::TheUndo().Execute(
        std::make_unique<MoveBannerCommand>(drag.record, drag.before, dropped, name));
}

void BannerBand::FinishPencil(BannerBar& bar) {
    bar.Recompute();
    Select(IndexOf(*bar.Record()));
    grid_.SelectBand();
    if (bar.Pieces().empty()) {
        return;
    }
    const vel::Rect first = bar.Pieces().front();
    // The point lies inside the first piece, so BeginEdit picks that piece for the field.
    bar.BeginEdit(vel::Point{int16_t((first.left + first.right) / 2), int16_t(first.top + 1)});
}

void BannerBand::DrawWithPencil(vel::Point point) {
    const vel::RecordPtr banner = CreateWithPencil(point);
    grid_.PencilUsed();
    BannerBar* bar = banner ? BarOf(*banner) : nullptr;
    if (bar == nullptr) {
        return;
    }
    // Focus is taken after CreateWithPencil has selected the bar, because AcceptsFocus refuses
    // without a selection.
    TakeFocus();
    StartDrag(*bar, DragMode::kPencil, point);
}

// ---- Drawing and events ----

void BannerBand::Draw(vel::HostPort& port, vel::Rect area) {
    port.SetFont(font_);
    // The earlier bars lie on top.
    for (size_t i = bars_.size(); i-- > 0;) {
        bars_[i]->Draw(port, area);
    }
}

bool BannerBand::Press(const vel::HostEvent& event) {
    if (drag_) {
        return true;
    }
    // Bars are tried before the pencil, so pressing an existing bar works on it even while the
    // pencil is on.
    const int index = Find(event.where);
    if (index < 0) {
        if (!grid_.PencilOn()) {
            return false;
        }
        DrawWithPencil(event.where);
        return true;
    }
    BannerBar* bar = bars_[size_t(index)].get();
    // Selecting may commit another bar's edit, and the notices may reorder bars_; the pointer
    // taken above still holds then, while the index might not.
    Select(index);
    grid_.SelectBand();
    TakeFocus();
    return event.IsDoublePress() ? bar->DoublePress(event) : bar->Press(event);
}

bool BannerBand::PointerMoved(const vel::HostEvent& event) {
    if (!drag_) {
        return false;
    }
    if (BannerBar* bar = BarOf(*drag_->record)) {
        // This is a preview on the bar alone; the record keeps its old shape until the release.
        bar->Reshape(DraggedShape(event.where));
    }
    return true;
}

bool BannerBand::Release(const vel::HostEvent& event) {
    if (!drag_) {
        return false;
    }
    // The modifier counts as it is at the release, so a move can be turned into a copy during the
    // drag.
    FinishDrag(event.where, event.Has(vel::HostEvent::kCopyModifier));
    return true;
}

bool BannerBand::Key(const vel::HostEvent& event) {
    if (drag_ && event.IsEscape()) {
        CancelDrag();
        return true;
    }
    return selected_ != nullptr && selected_->Key(event);
}

vel::CursorKind BannerBand::CursorAt(vel::Point point) const {
    if (grid_.PencilOn()) {
        return vel::CursorKind::kPencil;
    }
    const int index = Find(point);
    if (index >= 0) {
        return bars_[size_t(index)]->CursorAt(point);
    }
    return grid_.CursorAt(point);
}

bool BannerBand::CanEdit(EditCommand command) const {
    return command == EditCommand::kClear && selected_ != nullptr && !selected_->IsEditing() &&
           !IsMasked(EventAccessor(selected_->Record()));
}

void BannerBand::DoEdit(EditCommand command) {
    if (!CanEdit(command)) {
        return;
    }
    // Holds the record by itself, since the delete's notice may clear selected_.
    const vel::RecordPtr banner = selected_->Record();
    vel::TheUndo().Execute(
        std::make_unique<DeleteEventCommand>(banner, vel::Midnight(EventAccessor(banner).Start())));
}

}  // namespace cal
