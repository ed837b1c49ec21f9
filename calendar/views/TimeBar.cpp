/*
 * Draws a ruler of hours with a start and an end handle, and turns drags of the handles into
 * times. Measure lays out the column boundaries in the frame's coordinates, so they are made anew
 * when the frame changes. PositionOf and TimeAt convert between times and x through these
 * boundaries, for drawing as well as for dragging. Boundary(1) is the first hour shown, and the
 * column left of it gives that hour's centred label room. Press picks a handle, moves and the
 * release go through DragTo, and a callback reports the new time; SetStart, SetEnd and SetUntimed
 * call none.
 */
#include "views/TimeBar.h"

#include <algorithm>
#include <string>

#include <velcore/Colour.h>
#include <velcore/DateText.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>
#include <velcore/TimeConstants.h>

namespace cal {
namespace {

constexpr vel::TimeValue kHour = vel::kSecondsPerHour;
constexpr vel::TimeValue kLastSecond = 86399;
constexpr int kLastFirstHour = 25;  // the first shown hour plus the hours shown stays below
constexpr vel::Colour kRulerGrey{49344, 49344, 49344};
constexpr vel::Colour kTickGrey{32896, 32896, 32896};

// Rounds down to a whole step.
vel::TimeValue ToStep(vel::TimeValue time) {
    return time - time % TimeBar::kStep;
}

}  // namespace

TimeBar::TimeBar(vel::HostView& view, vel::Rect frame) : vel::HostViewPane(view, frame) {
    Measure();
}

vel::HostFont TimeBar::Font() {
    return vel::HostFont{"Arial", 14, 0};
}

int TimeBar::PreferredHeight() {
    // Adds up the label band, the gap and the handle, with 3 pixels left above the handle.
    return vel::FontHeight(Font()) + 3 + kHandleHeight + kHandleGap + 3;
}

void TimeBar::FrameChanged(vel::Rect /*oldFrame*/) {
    Measure();
    Invalidate();
}

void TimeBar::Measure() {
    const int width = std::max(Frame().Width(), 0);
    columnWidth_ = vel::TextWidth(Font(), "10") + 5;
    // There is one boundary more than there are whole columns, so even a width of 0 leaves one,
    // the right edge, for back() below.
    const int count = width / columnWidth_ + 1;
    // From the right edge leftwards; the pixels left over widen the rightmost columns.
    const int surplus = width % columnWidth_;
    boundaries_.assign(size_t(count), 0);
    boundaries_.back() = Frame().right;
    // A column takes at most one extra pixel. A width of 100 with columns of 22 gives 5 boundaries
    // and a surplus of 12; the four columns become 23 wide and the last 8 pixels stay unused at
    // the left.
    for (int i = count - 2, step = 0; i >= 0; --i, ++step) {
        boundaries_[size_t(i)] =
            boundaries_[size_t(i) + 1] - columnWidth_ - (step < surplus ? 1 : 0);
    }
    // Runs once the boundaries stand, to hold the first hour to what the new width can show.
    SetFirstHour(firstHour_);
}

void TimeBar::SetFirstHour(int hour) {
    // With 10 hours shown the first can be at most 15, which puts 24 at the last label. The inner
    // max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int clamped = std::clamp(hour, 0, std::max(0, kLastFirstHour - ShownHours()));
    if (clamped != firstHour_) {
        firstHour_ = clamped;
        Invalidate();
    }
}

void TimeBar::ScrollBy(int hours) {
    SetFirstHour(firstHour_ + hours);
}

int TimeBar::PositionOf(vel::TimeValue time) const {
    const int hours = ShownHours();
    if (hours <= 0) {
        return Frame().left;
    }
    const vel::TimeValue stepped = ToStep(time);
    // k counts hours from the first one shown. With firstHour_ 8, a stepped time of 10:30 gives k
    // = 2 and a point halfway between Boundary(3) and Boundary(4). Times off the shown hours are
    // held to the first or last hour's line.
    const int k = int(stepped / kHour) - firstHour_;
    if (k < 0) {
        return Boundary(1);
    }
    if (k >= hours) {
        return Boundary(hours);
    }
    const int from = Boundary(k + 1);
    const int x = from + int(stepped % kHour) * (Boundary(k + 2) - from) / int(kHour);
    // The last hour shown has no room for its minutes, so they all fall on its line.
    return std::clamp(x, Boundary(1), Boundary(hours));
}

vel::TimeValue TimeBar::TimeAt(int x) const {
    const int hours = ShownHours();
    if (hours <= 0 || x < Boundary(1)) {
        return vel::TimeValue(firstHour_) * kHour;
    }
    int seconds = 0;
    if (x > Boundary(hours)) {
        // Right of the last hour's line lies the end of that hour: one second before the next,
        // which ToStep then rounds down.
        seconds = (firstHour_ + hours) * int(kHour) - 1;
    } else {
        int j = 1;
        // Finds the first boundary at or right of x; x is no further right than Boundary(hours)
        // here, so the search ends.
        while (Boundary(j) < x) {
            ++j;
        }
        const int span = Boundary(j) - Boundary(j - 1);
        // A part of a second counts as a whole one.
        const int into = ((x - Boundary(j - 1)) * int(kHour) + span - 1) / span;
        // Column j ends at hour firstHour_ + j - 1, so it begins an hour before that. At x =
        // Boundary(1), j is 1 and into is 3600, which gives exactly firstHour_.
        seconds = (firstHour_ + j - 2) * int(kHour) + into;
    }
    return ToStep(vel::TimeValue(std::clamp(seconds, 0, int(kLastSecond))));
}

vel::Rect TimeBar::LabelBand() const {
    const vel::Rect frame = Frame();
    return vel::MakeRect(frame.left, frame.bottom - (vel::FontHeight(Font()) + 3), frame.right,
                         frame.bottom);
}

vel::Rect TimeBar::HandleBand() const {
    const vel::Rect frame = Frame();
    return vel::MakeRect(frame.left, frame.top, frame.right, LabelBand().top);
}

std::string TimeBar::HourLabel(int hour) {
    // On the 12-hour clock 0, 12 and 24 all give 12, and 13 gives 1; on the 24-hour clock 24 gives
    // 0.
    const int shown = vel::Uses24HourClock() ? hour % 24 : (hour + 11) % 12 + 1;
    return std::to_string(shown);
}

void TimeBar::SetStart(vel::TimeValue start) {
    untimed_ = false;
    start_ = std::min(start, kLastSecond);
    // Scrolls the start's hour to the left edge as far as the clamp allows. SetEnd does not
    // scroll, so an end beyond the shown hours is drawn at the last line.
    SetFirstHour(int(start_ / kHour));
    Invalidate();
}

void TimeBar::SetEnd(vel::TimeValue end) {
    untimed_ = false;
    end_ = std::min(end, kLastSecond);
    Invalidate();
}

void TimeBar::SetUntimed() {
    untimed_ = true;
    // With both at noon there is no white stretch between the handles, and either one can be
    // dragged to give the event a time.
    start_ = end_ = kNoon;
    SetFirstHour(kUntimedFirstHour);
    Invalidate();
}

// ---- Dragging ----

bool TimeBar::Press(const vel::HostEvent& event) {
    drag_ = Drag::kNone;
    if (!HandleBand().Contains(event.where)) {
        return true;
    }
    const int x = event.where.x;
    const int start = PositionOf(start_);
    const int end = PositionOf(end_);
    // The start is grabbed at or left of its line and the end at or right of its own, the sides
    // their triangles point to. Both can thus be reached when they lie on the same line; on the
    // line itself the start wins.
    if (x >= start - kGrab && x <= start) {
        drag_ = Drag::kStart;
        // The distance from the line is kept so that the handle does not jump to the pointer on
        // the first move.
        grabOffset_ = x - start;
    } else if (x >= end && x <= end + kGrab) {
        drag_ = Drag::kEnd;
        grabOffset_ = x - end;
    }
    return true;
}

bool TimeBar::PointerMoved(const vel::HostEvent& event) {
    if (drag_ != Drag::kNone) {
        DragTo(event.where.x - grabOffset_);
    }
    return true;
}

bool TimeBar::Release(const vel::HostEvent& event) {
    if (drag_ != Drag::kNone) {
        // The release point counts too, even if no move was reported there.
        DragTo(event.where.x - grabOffset_);
    }
    drag_ = Drag::kNone;
    return true;
}

void TimeBar::DragTo(int x) {
    if (ShownHours() <= 0) {
        return;
    }
    // Neither handle passes the other; both stay on the hours shown.
    if (drag_ == Drag::kStart) {
        const vel::TimeValue time = TimeAt(std::clamp(x, Boundary(1), PositionOf(end_)));
        // A time that has not changed is not reported again, except on an untimed bar, where
        // dragging to noon itself still makes it timed.
        if (time == start_ && !untimed_) {
            return;
        }
        start_ = time;
        untimed_ = false;
        Invalidate();
        // Called last, so that the listener finds the new time already set.
        if (onStartDragged) {
            onStartDragged(time);
        }
        return;
    }
    const vel::TimeValue time = TimeAt(std::clamp(x, PositionOf(start_), Boundary(ShownHours())));
    if (time == end_ && !untimed_) {
        return;
    }
    end_ = time;
    untimed_ = false;
    Invalidate();
    if (onEndDragged) {
        onEndDragged(time);
    }
}

// ---- Drawing ----

void TimeBar::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    const vel::Rect frame = Frame();
    port.FillRect(frame, kRulerGrey);
    const int start = PositionOf(start_);
    const int end = PositionOf(end_);
    if (end > start) {
        port.FillRect(vel::MakeRect(start, frame.top + 2, end, frame.bottom - 2), vel::kWhite);
    }
    DrawRuler(port);
    DrawHandle(port, start, true);
    DrawHandle(port, end, false);
    // A sunken frame: dark above and at the left, light below and at the right.
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    const int right = frame.right - 1;
    const int bottom = frame.bottom - 1;
    port.SetForeColour(vel::kBlack);
    port.DrawLine(vel::Point{frame.left, frame.top}, vel::Point{int16_t(right), frame.top});
    port.DrawLine(vel::Point{frame.left, frame.top}, vel::Point{frame.left, int16_t(bottom)});
    port.SetForeColour(vel::kWhite);
    port.DrawLine(vel::Point{frame.left, int16_t(bottom)},
                  vel::Point{int16_t(right), int16_t(bottom)});
    port.DrawLine(vel::Point{int16_t(right), frame.top},
                  vel::Point{int16_t(right), int16_t(bottom)});
}

void TimeBar::DrawRuler(vel::HostPort& port) const {
    const vel::Rect frame = Frame();
    const vel::Rect labels = LabelBand();
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    // A grey tick in the middle of every column, halfway down the bar.
    const int middle = frame.top + frame.Height() / 2;
    port.SetForeColour(kTickGrey);
    // The middle of a column is the half hour; the column before the first hour gets a tick as
    // well.
    for (int i = 0; i + 1 < ColumnCount(); ++i) {
        const int x = (Boundary(i) + Boundary(i + 1)) / 2;
        port.DrawLine(vel::Point{int16_t(x), int16_t(middle - 1)},
                      vel::Point{int16_t(x), int16_t(middle)});
    }
    port.SetFont(Font());
    for (int k = 0; k < ShownHours(); ++k) {
        const int x = Boundary(k + 1);
        port.SetForeColour(vel::kBlack);
        port.DrawLine(vel::Point{int16_t(x), labels.top},
                      vel::Point{int16_t(x), int16_t(labels.top + 2)});
        const std::string label = HourLabel(firstHour_ + k);
        const int width = port.TextWidth(label);
        port.DrawText(vel::Point{int16_t(x - width / 2), int16_t(labels.top + 2)}, label);
    }
}

void TimeBar::DrawHandle(vel::HostPort& port, int x, bool start) const {
    // Measured up from the labels, so in a taller bar the handles stay next to them.
    const int bottom = LabelBand().top - kHandleGap;
    const int top = bottom - kHandleHeight;
    port.SetForeColour(vel::kBlack);
    port.SetPen(vel::HostPort::PenStyle::kDotted, 1);
    port.DrawLine(vel::Point{int16_t(x), int16_t(top)},
                  vel::Point{int16_t(x), int16_t(bottom - 1)});
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    // The start's triangle points to the earlier times, the end's to the later.
    const int tip = start ? x - 5 : x + 5;
    const vel::Point triangle[] = {vel::Point{int16_t(x), int16_t(top)},
                                   vel::Point{int16_t(x), int16_t(top + 6)},
                                   vel::Point{int16_t(tip), int16_t(top + 3)}};
    // Filled before the outline, which would otherwise be partly covered. Only the two slanting
    // sides are drawn; the dotted line is the third.
    port.SetForeColour(vel::kWhite);
    port.FillPolygon(triangle);
    port.SetForeColour(vel::kBlack);
    port.DrawLine(triangle[0], triangle[2]);
    port.DrawLine(triangle[1], triangle[2]);
}

}  // namespace cal
