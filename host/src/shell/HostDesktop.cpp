/*
 * Keeps the host's views in two lists of borrowed pointers: all_ holds the registered views,
 * order_ the added ones from front to back. Adding, raising or selecting a view moves it to the
 * front of order_ and passes through Activate, which tells the views concerned and then the front
 * end. Events, painting and selection name a view by its key, which is looked up for each call.
 * Rounds over the registered views collect the keys first and look each one up again when its turn
 * comes.
 */
#include "velcore/HostDesktop.h"

#include <algorithm>

#include "velcore/FrontEnd.h"
#include "velcore/HostShell.h"
#include "velcore/HostView.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

HostDesktop& TheDesktop() {
    return HostServices::Current().Desktop();
}

void HostDesktop::Add(HostView& view) {
    if (std::find(order_.begin(), order_.end(), &view) != order_.end()) {
        BringToFront(view);
        return;
    }
    HostView* previous = ActiveView();
    order_.insert(order_.begin(), &view);
    Activate(previous, HostView::FrontNotice::kShown);
}

void HostDesktop::Remove(HostView& view) {
    auto found = std::find(order_.begin(), order_.end(), &view);
    if (found == order_.end()) {
        return;
    }
    const bool wasActive = found == order_.begin();
    order_.erase(found);
    if (wasActive) {
        view.NoteDeactivated();
        // With the view out of the order, this is the one that takes over, or null when none is
        // left. It hears of its activation but gets no CameToFront.
        if (HostView* next = ActiveView()) {
            next->NoteActivated();
        }
    }
    Changed();
}

void HostDesktop::BringToFront(HostView& view) {
    auto found = std::find(order_.begin(), order_.end(), &view);
    if (found == order_.end()) {
        // Add calls back here only for a view already in the order, so the two cannot call each
        // other without end.
        Add(view);
        return;
    }
    if (found == order_.begin()) {
        return;
    }
    HostView* previous = ActiveView();
    order_.erase(found);
    order_.insert(order_.begin(), &view);
    Activate(previous, HostView::FrontNotice::kRaised);
}

HostView* HostDesktop::FindView(ViewKey key) const {
    auto found = std::find_if(all_.begin(), all_.end(),
                              [key](const HostView* view) { return view->Key() == key; });
    return found == all_.end() ? nullptr : *found;
}

bool HostDesktop::Deliver(ViewKey key, const HostEvent& event) {
    HostView* view = FindView(key);
    return view != nullptr && view->Deliver(event);
}

bool HostDesktop::Paint(ViewKey key, HostPort& port, Rect area) {
    HostView* view = FindView(key);
    if (view == nullptr) {
        return false;
    }
    view->Paint(port, area);
    return true;
}

// A view that is in front already gives true without any notices; a hidden or unknown view gives
// false.
bool HostDesktop::Select(ViewKey key) {
    HostView* view = FindView(key);
    if (view == nullptr || !view->IsVisible()) {
        return false;
    }
    auto found = std::find(order_.begin(), order_.end(), view);
    if (found == order_.begin()) {
        return true;
    }
    HostView* previous = ActiveView();
    // A window being shown may not have entered the order yet.
    if (found != order_.end()) {
        order_.erase(found);
    }
    order_.insert(order_.begin(), view);
    Activate(previous, HostView::FrontNotice::kSelected);
    return true;
}

// The shell's global flag is raised for this round only and then put back to its earlier value.
// Passing false does not clear a flag that is already set.
void HostDesktop::RefreshAll(bool global) {
    HostShell& shell = TheShell();
    const bool before = shell.GlobalRefresh();
    if (global) {
        shell.SetGlobalRefresh(true);
    }
    // By key, so a window closed by another's refresh is passed over.
    std::vector<ViewKey> keys;
    for (HostView* view : all_) {
        keys.push_back(view->Key());
    }
    for (ViewKey key : keys) {
        if (HostView* view = FindView(key)) {
            view->Refresh();
        }
    }
    shell.SetGlobalRefresh(before);
    FlushDeferred();
}

void HostDesktop::TellDayChanged() {
    std::vector<ViewKey> keys;
    for (HostView* view : all_) {
        keys.push_back(view->Key());
    }
    for (ViewKey key : keys) {
        if (HostView* view = FindView(key)) {
            view->DayChanged();
        }
    }
    FlushDeferred();
}

void HostDesktop::TellLookChanged() {
    std::vector<ViewKey> keys;
    for (HostView* view : all_) {
        keys.push_back(view->Key());
    }
    for (ViewKey key : keys) {
        if (HostView* view = FindView(key)) {
            view->LookChanged();
        }
    }
    FlushDeferred();
}

void HostDesktop::FlushDeferred() {
    std::vector<ViewKey> keys;
    for (HostView* view : all_) {
        keys.push_back(view->Key());
    }
    for (ViewKey key : keys) {
        if (HostView* view = FindView(key)) {
            view->FlushDeferred();
        }
    }
}

void HostDesktop::Register(HostView& view) {
    all_.push_back(&view);
}

// Clears the view from both lists so that no pointer to it stays behind. Unlike Remove, this tells
// neither the views nor the front end.
void HostDesktop::Unregister(HostView& view) {
    std::erase(all_, &view);
    std::erase(order_, &view);
}

// Callers must have changed order_ already and pass the view that was active before the change.
// The old view is told first, then the new one, and the front end last. CameToFront goes out even
// if the active view stayed the same.
void HostDesktop::Activate(HostView* previous, HostView::FrontNotice notice) {
    HostView* active = ActiveView();
    if (previous != active) {
        if (previous != nullptr) {
            previous->NoteDeactivated();
        }
        if (active != nullptr) {
            active->NoteActivated();
        }
    }
    if (active != nullptr) {
        active->CameToFront(notice);
    }
    Changed();
}

void HostDesktop::Changed() {
    TheFrontEnd().ViewOrderChanged();
    if (onChange) {
        onChange();
    }
}

}  // namespace vel
