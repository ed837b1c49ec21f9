#pragma once

#include <functional>
#include <vector>

#include <velcore/HostFont.h>
#include <velcore/HostViewPane.h>
#include <velcore/TimeValue.h>

namespace cal {

// The Event Window's hour ruler: part of the day as columns of an hour each, labelled
// along the bottom, with a start and an end handle above the labels and the stretch
// between them white. It works on times of day (0-86399) in steps of 15 minutes.
//
// The columns are as wide as "10" in the bar's font and 5 pixels; the first column
// is a margin and the last holds the end of the last hour shown, so a bar of n
// columns shows n - 2 hours from its first shown hour. Setting the start from outside
// scrolls the bar to the start's hour; dragging a handle does not scroll it.
class TimeBar : public vel::HostViewPane {
public:
    static constexpr vel::TimeValue kStep = 900;
    static constexpr vel::TimeValue kNoon = vel::kSecondsPerDay / 2;
    // Where an untimed event's bar begins.
    static constexpr int kUntimedFirstHour = 6;
    // How far left of the start (right of the end) a press still takes its handle.
    static constexpr int kGrab = 7;
    // The handles: a stroke this high ending this far above the labels.
    static constexpr int kHandleHeight = 9;
    static constexpr int kHandleGap = 2;

    TimeBar(vel::HostView& view, vel::Rect frame);

    // Arial 14 point.
    static vel::HostFont Font();
    // The height that holds the handles over the labels.
    static int PreferredHeight();

    // ---- Geometry, made again for every new frame ----
    int ColumnWidth() const { return columnWidth_; }
    int ColumnCount() const { return int(boundaries_.size()); }
    int ShownHours() const { return ColumnCount() - 2; }
    // Boundary x[index], 0 to ColumnCount() - 1: x[0] is the bar's left edge and the
    // last one its right edge; shown hour k runs from x[k + 1] to x[k + 2].
    int Boundary(int index) const { return boundaries_[size_t(index)]; }
    int FirstHour() const { return firstHour_; }
    // Clamped to 0 to 25 - ShownHours().
    void SetFirstHour(int hour);
    // The x of a time (in 15-minute steps, kept within the hours shown), and the time
    // at an x (a multiple of 15 minutes).
    int PositionOf(vel::TimeValue time) const;
    vel::TimeValue TimeAt(int x) const;
    // The band of the hour labels along the bottom, and the handles' band above it.
    vel::Rect LabelBand() const;
    vel::Rect HandleBand() const;
    // The label of a shown hour (0-24) on the host's clock: "13" or "1".
    static std::string HourLabel(int hour);

    // ---- Times ----
    vel::TimeValue Start() const { return start_; }
    vel::TimeValue End() const { return end_; }
    bool IsUntimed() const { return untimed_; }
    // From outside the bar: the handle moves and the start's hour is shown first.
    void SetStart(vel::TimeValue start);
    // The end handle moves; the bar does not scroll.
    void SetEnd(vel::TimeValue end);
    // Both handles at noon, shown from hour 6.
    void SetUntimed();
    // The scroll buttons: an hour earlier (-1) or later (+1).
    void ScrollBy(int hours);

    // A handle was dragged to a time.
    std::function<void(vel::TimeValue start)> onStartDragged;
    std::function<void(vel::TimeValue end)> onEndDragged;

    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool PointerMoved(const vel::HostEvent& event) override;
    bool Release(const vel::HostEvent& event) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    enum class Drag { kNone, kStart, kEnd };

    void Measure();
    void DrawRuler(vel::HostPort& port) const;
    void DrawHandle(vel::HostPort& port, int x, bool start) const;
    void DragTo(int x);

    int columnWidth_ = 1;
    std::vector<int> boundaries_;
    int firstHour_ = kUntimedFirstHour;
    vel::TimeValue start_ = kNoon;
    vel::TimeValue end_ = kNoon;
    bool untimed_ = true;
    Drag drag_ = Drag::kNone;
    // Where the pointer was pressed from the handle it took.
    int grabOffset_ = 0;
};

}  // namespace cal
