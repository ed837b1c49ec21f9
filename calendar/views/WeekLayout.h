#pragma once

#include <array>
#include <cstdint>

#include <velcore/DateText.h>
#include <velcore/Geometry.h>
#include <velcore/HostFont.h>

namespace cal {

// The page of a week planner: two columns of day boxes, Monday to Wednesday on the
// left, Thursday and Friday on the right, and Saturday and Sunday sharing the last
// box on the right, each half as wide. Each box has its caption band above it. The
// arithmetic is 16-bit and truncates, so that the boxes land on the same pixels
// whatever the size.
class WeekLayout {
public:
    static constexpr int kDays = 7;
    static constexpr int kSaturday = 5;

    WeekLayout() = default;
    // body: the rectangle to divide; captionHeight: the caption font's height and 4;
    // verticalGap: the space between the rows of boxes.
    WeekLayout(vel::Rect body, int16_t captionHeight, int16_t verticalGap);

    // Day 0 is Monday.
    vel::Rect Box(int day) const { return boxes_[size_t(day)]; }
    vel::Rect Caption(int day) const { return captions_[size_t(day)]; }
    // A day's caption and box together.
    vel::Rect Page(int day) const;
    int16_t CaptionHeight() const { return captionHeight_; }
    int16_t VerticalGap() const { return verticalGap_; }
    // The space between the two columns, and between Saturday and Sunday.
    int16_t Gap() const { return gap_; }

    // The day whose box or whose caption holds the point; -1 for none.
    int BoxAt(vel::Point point) const;
    int CaptionAt(vel::Point point) const;

    // The longest form of the weekday names (full, short, letter) whose widest name
    // in font is at most three quarters of width; the letter when none is.
    static vel::NameForm FormFitting(const vel::HostFont& font, int width);

private:
    std::array<vel::Rect, kDays> boxes_{};
    std::array<vel::Rect, kDays> captions_{};
    int16_t captionHeight_ = 0;
    int16_t verticalGap_ = 0;
    int16_t gap_ = 0;
};

}  // namespace cal
