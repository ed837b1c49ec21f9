#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <velcore/Colour.h>
#include <velcore/HostFont.h>
#include <velcore/HostViewPane.h>
#include <velcore/TimeValue.h>

#include "core/BannerShape.h"
#include "rules/EventAccessor.h"

namespace cal {

class BannerBar;
class MonthGrid;

// The banner events of a month grid, drawn as bars over its cells: one bar per
// banner of the grid's calendar that overlaps the month's span, cut into one piece
// per week row. A bar starts at the point of its start time in its cell (the time of
// day gives the x, the placement it was made with the y) and ends at the point of its
// end.
//
// The band selects bars and carries their drags: a bar's move handle shifts the whole
// bar with the pointer in steps of 4 pixels, its resize handle stretches it (past its
// start the interval turns around), and the header's pencil draws a new banner out
// from where it is pressed. A drag ends where the button is let go: on the grid the
// banner takes its new start, length (20 hours at least) and place through an
// undoable command, or, with the copy modifier held, a copy of it lands there; off
// the grid, or cancelled with Escape, it stays as it was. Delete and Backspace delete
// the selected banner; the bars edit their texts and change their colours.
class BannerBand : public vel::HostViewPane {
public:
    // A bar is the font's height and 4 pixels more.
    static constexpr int kBarPadding = 4;
    // A moved bar follows the pointer in steps of this many pixels.
    static constexpr int kDragStep = 4;

    enum class DragMode : uint8_t { kMove, kResize, kPencil };

    BannerBand(vel::HostView& view, vel::Rect frame, MonthGrid& grid);
    ~BannerBand() override;

    MonthGrid& Grid() const { return grid_; }
    void SetFonts(const vel::HostFont& bannerFont, vel::Colour textColour);
    const vel::HostFont& BannerFont() const { return font_; }
    // The colour of bar texts on surfaces without colour.
    vel::Colour TextColour() const { return textColour_; }
    int16_t BarHeight() const;

    // A banner of the grid's calendar that overlaps the span.
    bool Accepts(const vel::HostRecord& record) const;
    // Adds a bar for the record, or (for a record that has one) puts its bar in its
    // place again with its pieces recomputed; returns the bar's index.
    int Add(const vel::RecordPtr& record);
    void Remove(const vel::HostRecord& record);
    void Clear();
    // The pieces of every bar again (after a change of size or span).
    void Rebuild();

    // ---- Bars, earliest start first ----
    size_t Count() const { return bars_.size(); }
    BannerBar& BarAt(size_t index) const { return *bars_[index]; }
    const vel::RecordPtr& RecordAt(size_t index) const;
    const std::vector<vel::Rect>& PiecesAt(size_t index) const;
    int IndexOf(const vel::HostRecord& record) const;
    // The bar under the point; a selected bar's pieces count 2 pixels larger. -1 for none.
    int Find(vel::Point point) const;
    int Selected() const;
    // Selects a bar (-1: none); the bar that loses the selection commits its edit.
    void Select(int index);
    BannerBar* SelectedBar() const { return selected_; }
    vel::RecordPtr SelectedRecord() const;

    // ---- Geometry ----
    // The point of time t (held to the span) in its cell, for a bar placed with
    // placement; the placement's offset is held so that the bar stays in its cell.
    vel::Point PointOf(vel::TimeValue t, BannerPlacement placement) const;
    // The pieces of a bar from start for duration: one per week row it crosses.
    std::vector<vel::Rect> PiecesOf(vel::TimeValue start, vel::TimeValue duration,
                                    BannerPlacement placement) const;
    // The start and placement of a banner made with the pencil at point; false when the
    // point lies in no cell.
    bool PlaceAt(vel::Point point, vel::TimeValue& start, BannerPlacement& placement) const;
    // Makes a banner with the pencil: no text, no length, at the point; selected.
    vel::RecordPtr CreateWithPencil(vel::Point point);

    // ---- Drags ----
    // Begins a drag of bar from the pressed point; the pointer's moves and the
    // release that follow come to the band.
    void StartDrag(BannerBar& bar, DragMode mode, vel::Point at);
    bool Dragging() const { return drag_.has_value(); }
    // The shape the drag in progress gives its bar with the pointer at point.
    BannerShape DraggedShape(vel::Point point) const;
    // Ends the drag in progress with the bar as it was.
    void CancelDrag();

    // Commits the text being edited in any bar.
    void EndEdit();

    // ---- Pane ----
    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool PointerMoved(const vel::HostEvent& event) override;
    bool Release(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    vel::CursorKind CursorAt(vel::Point point) const override;
    // The band takes the keys while one of its bars is selected.
    bool AcceptsFocus() const override { return selected_ != nullptr; }
    bool CanEdit(EditCommand command) const override;
    void DoEdit(EditCommand command) override;

private:
    struct Drag {
        vel::RecordPtr record;
        DragMode mode = DragMode::kMove;
        vel::Point pressed;
        BannerShape before;
    };

    void Sort();
    BannerBar* BarOf(const vel::HostRecord& record) const;
    // The offset of a placement in a cell of height h, held inside the cell.
    int OffsetIn(BannerPlacement placement, int h) const;
    // The point held inside the grid's cells.
    vel::Point HeldInGrid(vel::Point point) const;
    BannerShape MovedShape(const Drag& drag, vel::Point point) const;
    BannerShape StretchedShape(const Drag& drag, vel::Point point) const;
    // What a drop does to a shape: 20 hours at least, and a bar not left hanging
    // below its box.
    BannerShape Dropped(BannerShape shape) const;
    void FinishDrag(vel::Point point, bool copy);
    // The end of a pencil drag: the new banner takes its text next.
    void FinishPencil(BannerBar& bar);
    void DrawWithPencil(vel::Point point);

    MonthGrid& grid_;
    vel::HostFont font_;
    vel::Colour textColour_;
    std::vector<std::unique_ptr<BannerBar>> bars_;
    BannerBar* selected_ = nullptr;
    std::optional<Drag> drag_;
};

}  // namespace cal
