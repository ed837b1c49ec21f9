#pragma once

#include <cstddef>
#include <vector>

#include <velcore/Colour.h>
#include <velcore/HostFont.h>
#include <velcore/HostViewPane.h>
#include <velcore/TimeValue.h>

#include "core/EventAccessor.h"

namespace cal {

class MonthGrid;

// The banner events of a month grid, drawn as bars over its cells: one bar per
// banner of the grid's calendar that overlaps the month's span, cut into one piece
// per week row. A bar starts at the point of its start time in its cell (the time of
// day gives the x, the placement it was made with the y) and ends at the point of its
// end. The band selects bars, makes banners with the header's pencil, and deletes the
// selected one with Delete or Backspace; their handles, drags and text editing are
// the banner bars' own.
class BannerBand : public vel::HostViewPane {
public:
    // A bar is the font's height and 4 pixels more.
    static constexpr int kBarPadding = 4;

    BannerBand(vel::HostView& view, vel::Rect frame, MonthGrid& grid);

    void SetFonts(const vel::HostFont& bannerFont, vel::Colour textColour);
    const vel::HostFont& BannerFont() const { return font_; }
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

    size_t Count() const { return bars_.size(); }
    const vel::RecordPtr& RecordAt(size_t index) const { return bars_[index].record; }
    const std::vector<vel::Rect>& PiecesAt(size_t index) const { return bars_[index].pieces; }
    int IndexOf(const vel::HostRecord& record) const;
    // The bar under the point; a selected bar's pieces count 2 pixels larger. -1 for none.
    int Find(vel::Point point) const;
    int Selected() const { return selected_; }
    void Select(int index);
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

    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    vel::CursorKind CursorAt(vel::Point point) const override;

private:
    struct Bar {
        vel::RecordPtr record;
        BannerPlacement placement;
        Colour colour;
        std::vector<vel::Rect> pieces;
    };

    void Compute(Bar& bar) const;
    void Sort();
    // The offset of a placement in a cell of height h, held inside the cell.
    int OffsetIn(BannerPlacement placement, int h) const;

    MonthGrid& grid_;
    vel::HostFont font_;
    vel::Colour textColour_;
    std::vector<Bar> bars_;
    int selected_ = -1;
};

}  // namespace cal
