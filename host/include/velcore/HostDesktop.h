#pragma once

#include <functional>
#include <vector>

#include "velcore/Export.h"

namespace vel {

class HostView;

// The workspace the windows live on: their order from front to back and which one is
// active. Windows enter it when shown and leave it when hidden or destroyed.
class VEL_EXPORT HostDesktop {
public:
    void Add(HostView& view);      // in front, active
    void Remove(HostView& view);   // the next window becomes active
    void BringToFront(HostView& view);
    HostView* ActiveView() const { return order_.empty() ? nullptr : order_.front(); }
    // Front to back.
    const std::vector<HostView*>& Views() const { return order_; }

    // Told when a window entered, left or moved in the order, for the front end.
    std::function<void()> onChange;

private:
    void Activate(HostView* previous);
    std::vector<HostView*> order_;
};

VEL_EXPORT HostDesktop& TheDesktop();

}  // namespace vel
