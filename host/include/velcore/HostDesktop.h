#pragma once

#include <functional>
#include <vector>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostEvent.h"
#include "velcore/HostView.h"

namespace vel {

class HostPort;

// The workspace the windows live on: every window that exists (by key), their order
// from front to back among those shown, and which one is active. Windows enter the
// order when shown and leave it when hidden or destroyed.
class VEL_EXPORT HostDesktop {
public:
    void Add(HostView& view);     // in front, active
    void Remove(HostView& view);  // the next window becomes active
    void BringToFront(HostView& view);
    HostView* ActiveView() const { return order_.empty() ? nullptr : order_.front(); }
    // Front to back.
    const std::vector<HostView*>& Views() const { return order_; }

    // ---- Every window, shown or not ----
    // The window with that key, or null when it has gone.
    HostView* FindView(ViewKey key) const;
    const std::vector<HostView*>& AllViews() const { return all_; }

    // ---- The front end's entry points ----
    // Input for a window; dropped (false) when the window has gone.
    bool Deliver(ViewKey key, const HostEvent& event);
    // Paints area of the window on port; false when the window has gone.
    bool Paint(ViewKey key, HostPort& port, Rect area);
    // The user clicked an inactive window or chose it from the Window menu: it comes
    // to the front with the "selected" notice.
    bool Select(ViewKey key);

    // ---- Notices to every window ----
    // The refresh notice; global sets the shell's global-refresh flag meanwhile.
    void RefreshAll(bool global);
    void TellDayChanged();
    void TellLookChanged();
    // Destroys what the windows deferred, once no event is being handled.
    void FlushDeferred();

    // Told when a window entered, left or moved in the order, for the front end.
    std::function<void()> onChange;

private:
    friend class HostView;
    void Register(HostView& view);
    void Unregister(HostView& view);
    void Activate(HostView* previous, HostView::FrontNotice notice);
    void Changed();

    std::vector<HostView*> order_;
    std::vector<HostView*> all_;
};

VEL_EXPORT HostDesktop& TheDesktop();

}  // namespace vel
