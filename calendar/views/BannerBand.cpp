#include "views/BannerBand.h"

#include <algorithm>
#include <memory>

#include <velcore/HostDatabaseFile.h>
#include <velcore/HostEvent.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostUndo.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/DeleteEventCommand.h"
#include "core/Privacy.h"
#include "views/MonthGrid.h"
#include "views/ViewText.h"

namespace cal {
namespace {

// A piece of a bar keeps this far from the edges of its row's cells.
constexpr int kPieceInset = 2;
// The end piece is never narrower.
constexpr int kLeastPiece = 10;
// A pencil's x counts in steps of this many pixels.
constexpr int kPencilStep = 4;

}  // namespace

BannerBand::BannerBand(vel::HostView& view, vel::Rect frame, MonthGrid& grid)
    : vel::HostViewPane(view, frame), grid_(grid), textColour_(vel::kBlack) {}

void BannerBand::SetFonts(const vel::HostFont& bannerFont, vel::Colour textColour) {
    font_ = bannerFont;
    textColour_ = textColour;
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
    const EventAccessor banner(std::const_pointer_cast<vel::HostRecord>(record.shared_from_this()));
    const MonthSpan& span = grid_.Span();
    const uint64_t end = uint64_t(banner.Start()) + banner.Duration();
    return banner.Start() <= span.LastShown() && end >= span.FirstShown();
}

// ---- Bars ----

int BannerBand::IndexOf(const vel::HostRecord& record) const {
    for (size_t i = 0; i < bars_.size(); ++i) {
        if (bars_[i].record.get() == &record) {
            return int(i);
        }
    }
    return -1;
}

int BannerBand::Add(const vel::RecordPtr& record) {
    const int found = IndexOf(*record);
    if (found >= 0) {
        Invalidate();
        Compute(bars_[size_t(found)]);
    } else {
        Bar bar;
        bar.record = record;
        Compute(bar);
        bars_.push_back(std::move(bar));
    }
    Sort();
    Invalidate();
    return IndexOf(*record);
}

void BannerBand::Remove(const vel::HostRecord& record) {
    const int found = IndexOf(record);
    if (found < 0) {
        return;
    }
    Invalidate();
    const vel::RecordPtr selected = SelectedRecord();
    bars_.erase(bars_.begin() + found);
    selected_ = selected ? IndexOf(*selected) : -1;
}

void BannerBand::Clear() {
    bars_.clear();
    selected_ = -1;
    Invalidate();
}

void BannerBand::Rebuild() {
    for (Bar& bar : bars_) {
        Compute(bar);
    }
    Invalidate();
}

void BannerBand::Sort() {
    const vel::RecordPtr selected = SelectedRecord();
    std::stable_sort(bars_.begin(), bars_.end(), [](const Bar& a, const Bar& b) {
        const vel::TimeValue startA = EventAccessor(a.record).Start();
        const vel::TimeValue startB = EventAccessor(b.record).Start();
        if (startA != startB) {
            return startA < startB;
        }
        return a.record->Id() < b.record->Id();
    });
    selected_ = selected ? IndexOf(*selected) : -1;
}

void BannerBand::Compute(Bar& bar) const {
    const EventAccessor banner(bar.record);
    bar.placement = banner.Placement();
    bar.colour = banner.BannerColour();
    bar.pieces = PiecesOf(banner.Start(), banner.Duration(), bar.placement);
}

int BannerBand::Find(vel::Point point) const {
    for (size_t i = 0; i < bars_.size(); ++i) {
        const int grow = int(i) == selected_ ? 2 : 0;
        for (const vel::Rect& piece : bars_[i].pieces) {
            if (vel::InsetRect(piece, -grow, -grow).Contains(point)) {
                return int(i);
            }
        }
    }
    return -1;
}

void BannerBand::Select(int index) {
    if (index < -1 || index >= int(bars_.size())) {
        index = -1;
    }
    if (index != selected_) {
        selected_ = index;
        Invalidate();
    }
}

vel::RecordPtr BannerBand::SelectedRecord() const {
    return selected_ >= 0 ? bars_[size_t(selected_)].record : nullptr;
}

// ---- Geometry ----

int BannerBand::OffsetIn(BannerPlacement placement, int h) const {
    int offset = placement.scale > 0 ? placement.offset * h / placement.scale : placement.offset;
    // A banner never placed (made elsewhere, a holiday) goes below the cell's first
    // line, which stays readable.
    if (placement.scale <= 0 && placement.offset == 0) {
        const vel::HostLook& look = vel::TheLook();
        offset = look.listMargins.top + vel::FontHeight(look.entryFont) + 3 + 1;
    }
    const int barHeight = BarHeight();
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
    const int64_t w = std::max(cell.Width(), 1);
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
    for (size_t row = first / 7; row <= last / 7; ++row) {
        const size_t leftCell = row == first / 7 ? first : row * 7;
        const size_t rightCell = row == last / 7 ? last : row * 7 + 6;
        const vel::Rect leftBox = grid_.CellBox(leftCell).outer;
        const int left = row == first / 7 ? startPoint.x + kPieceInset : leftBox.left + kPieceInset;
        const int top =
            row == first / 7 ? startPoint.y : leftBox.top + OffsetIn(placement, leftBox.Height());
        const int most = grid_.CellBox(rightCell).outer.right - kPieceInset;
        int right = most;
        if (row == last / 7) {
            right = std::min(std::max<int>(endPoint.x, left + kLeastPiece), most);
        }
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
    const int x = (point.x - cell.left + kPencilStep - 1) / kPencilStep * kPencilStep;
    const vel::TimeValue timeOfDay = std::min<vel::TimeValue>(
        vel::TimeValue(vel::kSecondsPerDay / w) * vel::TimeValue(x), vel::kSecondsPerDay - 1);
    start = grid_.Span().DateAt(size_t(index)) + timeOfDay;
    const int dy = point.y - cell.top;
    placement.offset = int16_t(dy > 3 && dy < 32770 ? dy - 2 : 2);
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
    EventAccessor(banner).MakeBanner(start, 0, placement);
    store->CommitRecord(*banner);
    // The commit's notice has added the bar; it is the one selected.
    Select(Add(banner));
    grid_.SelectBand();
    return banner;
}

// ---- Drawing and events ----

void BannerBand::Draw(vel::HostPort& port, vel::Rect area) {
    const bool colour = port.ColourLevel() > 3;
    port.SetFont(font_);
    for (size_t i = bars_.size(); i-- > 0;) {
        const Bar& bar = bars_[i];
        const EventAccessor banner(bar.record);
        const bool masked = IsMasked(banner);
        const std::string text = masked ? Privacy::PrivateText() : banner.GetRecordText(256);
        for (const vel::Rect& piece : bar.pieces) {
            if (!vel::RectsOverlap(vel::InsetRect(piece, -2, -2), area)) {
                continue;
            }
            if (colour) {
                port.FillRect(piece,
                              vel::Colour{bar.colour.red, bar.colour.green, bar.colour.blue});
                port.SetForeColour(vel::kGrey);
            } else {
                port.FillRect(piece, vel::kWhite);
                port.SetForeColour(textColour_);
            }
            port.FrameRect(piece);
            port.SetForeColour(colour ? vel::kBlack : textColour_);
            port.SetDimmed(masked);
            const vel::Rect box =
                vel::MakeRect(piece.left + 4, piece.top + 2, piece.right - 4, piece.bottom);
            port.DrawTextIn(box, ViewText::Elided(font_, text, box.Width()));
            port.SetDimmed(false);
            if (int(i) == selected_) {
                port.SetForeColour(vel::kBlack);
                port.SetPen(vel::HostPort::PenStyle::kSolid, 2);
                port.FrameRect(vel::InsetRect(piece, -2, -2));
                port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
            }
        }
    }
}

bool BannerBand::Press(const vel::HostEvent& event) {
    const int index = Find(event.where);
    if (index < 0 && grid_.PencilOn()) {
        CreateWithPencil(event.where);
        grid_.PencilUsed();
        return true;
    }
    if (index < 0) {
        return false;
    }
    Select(index);
    grid_.SelectBand();
    return true;
}

bool BannerBand::Key(const vel::HostEvent& event) {
    const vel::RecordPtr banner = SelectedRecord();
    if (!banner || IsMasked(EventAccessor(banner)) || !event.IsDeleteKey()) {
        return false;
    }
    vel::TheUndo().Execute(
        std::make_unique<DeleteEventCommand>(banner, EventAccessor(banner).Start()));
    return true;
}

vel::CursorKind BannerBand::CursorAt(vel::Point point) const {
    return grid_.CursorAt(point);
}

}  // namespace cal
