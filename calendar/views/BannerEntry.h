#pragma once

#include <string>

#include <velcore/HostListEntry.h>

#include "core/LineOrder.h"

namespace cal {

class DayCell;

// One line of a day cell for a banner event, in the cells that list banners (the day
// and week views): the banner's text on its own colour. Banners are moved and edited
// in the month view's band, not here: a press on the line only beeps.
class BannerEntry : public vel::HostListEntry {
public:
    explicit BannerEntry(vel::RecordPtr record);

    DayCell* Cell() const;
    // The line's order key as of the last refresh.
    const LineOrder::Key& OrderKey() const { return order_; }
    // The banner's text, or "Private" while it is masked.
    std::string Text() const;

    void Draw(vel::HostPort& port, vel::Rect frame) override;
    int HitPart(vel::Point point) const override;
    bool Press(const vel::HostEvent& event) override;
    bool DoublePress(const vel::HostEvent& event) override;
    void SetSelected(bool selected) override;
    void Refresh() override;

private:
    void Reload();

    LineOrder::Key order_;
    std::string orderText_;
};

}  // namespace cal
