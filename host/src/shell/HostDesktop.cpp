#include "velcore/HostDesktop.h"

#include <algorithm>

#include "velcore/HostView.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {

HostDesktop& TheDesktop() {
    return HostEnvironment::Current().Desktop();
}

void HostDesktop::Add(HostView& view) {
    if (std::find(order_.begin(), order_.end(), &view) != order_.end()) {
        BringToFront(view);
        return;
    }
    HostView* previous = ActiveView();
    order_.insert(order_.begin(), &view);
    Activate(previous);
}

void HostDesktop::Remove(HostView& view) {
    auto found = std::find(order_.begin(), order_.end(), &view);
    if (found == order_.end()) {
        return;
    }
    const bool wasActive = found == order_.begin();
    order_.erase(found);
    if (wasActive) {
        view.Deactivated();
        if (HostView* next = ActiveView()) {
            next->Activated();
        }
    }
    if (onChange) {
        onChange();
    }
}

void HostDesktop::BringToFront(HostView& view) {
    auto found = std::find(order_.begin(), order_.end(), &view);
    if (found == order_.end()) {
        Add(view);
        return;
    }
    if (found == order_.begin()) {
        return;
    }
    HostView* previous = ActiveView();
    order_.erase(found);
    order_.insert(order_.begin(), &view);
    Activate(previous);
}

void HostDesktop::Activate(HostView* previous) {
    HostView* active = ActiveView();
    if (previous != active) {
        if (previous != nullptr) {
            previous->Deactivated();
        }
        if (active != nullptr) {
            active->Activated();
        }
    }
    if (onChange) {
        onChange();
    }
}

}  // namespace vel
