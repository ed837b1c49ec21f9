#pragma once

#include <velcore/TimeValue.h>

#include "rules/EventAccessor.h"

namespace cal {

// What a drag changes of a banner: where its bar starts, how long it runs, and where
// it sits in its day box.
struct BannerShape {
    // A banner moved, stretched or copied by dragging runs at least this long.
    static constexpr vel::TimeValue kLeastDragged = 72000;

    vel::TimeValue start = 0;
    vel::TimeValue duration = 0;
    BannerPlacement placement;

    static BannerShape Of(const EventAccessor& banner) {
        return BannerShape{banner.Start(), banner.Duration(), banner.Placement()};
    }
    // Makes the record this banner (kind 1001 again, start, duration, placement).
    void StoreInto(EventAccessor& banner) const { banner.MakeBanner(start, duration, placement); }
    vel::TimeValue End() const { return start + duration; }

    friend bool operator==(const BannerShape&, const BannerShape&) = default;
};

}  // namespace cal
