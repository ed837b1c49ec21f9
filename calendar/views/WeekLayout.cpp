/*
 * Divides a rectangle into seven day boxes with captions, and answers which day a point falls on.
 * The constructor works out all rectangles once; the other methods only read them, so a new size
 * needs a new object. Gaps belong to no day.
 */
#include "views/WeekLayout.h"

#include <algorithm>

#include <velcore/RectMath.h>

namespace cal {

WeekLayout::WeekLayout(vel::Rect body, int16_t captionHeight, int16_t verticalGap)
    : captionHeight_(captionHeight), verticalGap_(verticalGap) {
    const int16_t width = int16_t(body.right - body.left);
    gap_ = int16_t(width * 2 / 100);
    // Three rows each need a caption and a box, with two gaps between them. For a body of 400 by
    // 348, captions of 16 and a vertical gap of 4, gap_ is 8, h is 97, c is 196 and step is 117.
    // Thursday then starts at 204, Saturday runs from 204 to 298 and Sunday from 302 to 400.
    const int16_t h = int16_t((body.bottom - body.top - captionHeight * 3 - verticalGap * 2) / 3);
    const int16_t c = int16_t((width - gap_) / 2);
    const int16_t step = int16_t(verticalGap + captionHeight + h);
    const vel::Rect monday = vel::MakeRect(body.left, body.top + captionHeight, body.left + c,
                                           body.top + captionHeight + h);
    boxes_[0] = monday;
    boxes_[1] = vel::OffsetRect(monday, 0, step);
    boxes_[2] = vel::OffsetRect(monday, 0, 2 * step);
    boxes_[3] = vel::OffsetRect(monday, c + gap_, 0);
    boxes_[4] = vel::OffsetRect(boxes_[3], 0, step);
    const vel::Rect weekend = vel::OffsetRect(boxes_[4], 0, step);
    const int16_t f = int16_t((weekend.right - weekend.left) / 2);
    boxes_[5] =
        vel::MakeRect(weekend.left, weekend.top, weekend.left + f - gap_ / 2, weekend.bottom);
    const int16_t sunday = int16_t(boxes_[5].right + gap_ / 2);
    boxes_[6] = vel::MakeRect(sunday, weekend.top, sunday + f, weekend.bottom);
    for (size_t day = 0; day < boxes_.size(); ++day) {
        const vel::Rect box = boxes_[day];
        captions_[day] = vel::MakeRect(box.left, box.top - captionHeight, box.right, box.top);
    }
}

vel::Rect WeekLayout::Page(int day) const {
    const vel::Rect box = Box(day);
    return vel::MakeRect(box.left, Caption(day).top, box.right, box.bottom);
}

int WeekLayout::BoxAt(vel::Point point) const {
    for (int day = 0; day < kDays; ++day) {
        if (Box(day).Contains(point)) {
            return day;
        }
    }
    return -1;
}

int WeekLayout::CaptionAt(vel::Point point) const {
    for (int day = 0; day < kDays; ++day) {
        if (Caption(day).Contains(point)) {
            return day;
        }
    }
    return -1;
}

// All seven names are measured, so captions given the same width agree on one form. At width 80
// the room is 60: full names up to 70 wide fail, short ones up to 28 pass. The letter form is
// returned unmeasured.
vel::NameForm WeekLayout::FormFitting(const vel::HostFont& font, int width) {
    const int room = width * 3 / 4;
    for (vel::NameForm form : {vel::NameForm::kFull, vel::NameForm::kShort}) {
        int widest = 0;
        for (int weekday = 0; weekday < 7; ++weekday) {
            widest = std::max<int>(widest, vel::TextWidth(font, vel::WeekdayName(weekday, form)));
        }
        if (widest <= room) {
            return form;
        }
    }
    return vel::NameForm::kLetter;
}

}  // namespace cal
