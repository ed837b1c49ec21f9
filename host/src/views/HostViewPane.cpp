/*
 * Forms the tree of panes in a window: a pane owns its children, points back to its parent and
 * shares the parent's view. Visibility and enabling are settled up the parent chain, a hit is
 * searched for down through the children, and repaint requests go to the view cut to the pane's
 * frame. The event, drag and edit handlers here decline, leaving derived panes to override what
 * they need. The view is told through PaneGoing when a pane is hidden, removed or destroyed.
 */
#include "velcore/HostViewPane.h"

#include <algorithm>

#include "velcore/DragAndDrop.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostView.h"
#include "velcore/RectMath.h"

namespace vel {

HostViewPane::HostViewPane(HostView& view, Rect frame) : view_(view), frame_(frame) {}

bool HostViewPane::IsWithin(const HostViewPane* pane) const {
    // The walk starts at this pane, so a pane counts as within itself; a null argument gives
    // false.
    for (const HostViewPane* p = this; p != nullptr; p = p->parent_) {
        if (p == pane) {
            return true;
        }
    }
    return false;
}

HostViewPane::~HostViewPane() {
    view_.PaneGoing(*this);
    // A drag may outlive the pane it began in, so its pointer to the source is cleared.
    if (DragSession* drag = CurrentDrag(); drag != nullptr && drag->source_ == this) {
        drag->source_ = nullptr;
    }
}

void HostViewPane::SetFrame(Rect frame) {
    if (frame == frame_) {
        return;
    }
    const Rect old = frame_;
    // Invalidated on both sides of the change, so the old place is repainted as well as the new
    // one.
    Invalidate();
    frame_ = frame;
    Invalidate();
    FrameChanged(old);
}

bool HostViewPane::IsVisible() const {
    if (!visible_) {
        return false;
    }
    // At the top of a chain only the view's content pane counts as visible. A pane that was
    // removed or not yet added is therefore not visible, even with its own flag set.
    if (parent_ == nullptr) {
        return &view_.Content() == this;
    }
    return parent_->IsVisible();
}

void HostViewPane::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    if (!visible) {
        // Invalidate ignores a pane that isn't visible, so it has to come before the flag is
        // cleared here, and after it is set further down.
        Invalidate();
        view_.PaneGoing(*this);
    }
    visible_ = visible;
    if (visible) {
        Invalidate();
    }
}

bool HostViewPane::IsEnabled() const {
    // A disabled parent disables everything beneath it, while the children keep their own flags.
    return enabled_ && (parent_ == nullptr || parent_->IsEnabled());
}

void HostViewPane::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        Invalidate();
    }
}

HostViewPane& HostViewPane::AddPane(std::unique_ptr<HostViewPane> child) {
    // Refuses null, a pane made for another view and a pane that already has a parent.
    if (!child || &child->view_ != &view_ || child->parent_ != nullptr) {
        RaiseError(kErrBadArgument, nullptr, "a pane of another window");
    }
    child->parent_ = this;
    children_.push_back(std::move(child));
    HostViewPane& added = *children_.back();
    // This has an effect only once the parent is linked, since visibility is found through
    // parent_.
    added.Invalidate();
    return added;
}

void HostViewPane::RemovePane(HostViewPane& child) {
    auto found = std::find_if(children_.begin(), children_.end(),
                              [&child](const auto& owned) { return owned.get() == &child; });
    if (found == children_.end()) {
        return;
    }
    // Must come before unlinking: without a parent the child would no longer count as visible and
    // its area would not be repainted.
    child.Invalidate();
    // Focus and capture let go while the child is still linked, so that a focused
    // grandchild is found too.
    view_.PaneGoing(child);
    // Ownership passes to the view for later deletion, because the child may be in the middle of
    // one of its own handlers.
    std::shared_ptr<HostViewPane> removed(std::move(*found));
    children_.erase(found);
    removed->parent_ = nullptr;
    view_.DeferDelete(std::move(removed));
}

HostViewPane* HostViewPane::PaneAt(Point point) {
    // The point is passed down unchanged, so children's frames share the parent's coordinates. A
    // part of a child that lies outside its parent can't be hit.
    if (!visible_ || !frame_.Contains(point)) {
        return nullptr;
    }
    // Searched from the back, so where children overlap the one added last gets the hit.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if (HostViewPane* hit = (*child)->PaneAt(point)) {
            return hit;
        }
    }
    return this;
}

void HostViewPane::Invalidate() {
    Invalidate(frame_);
}

void HostViewPane::Invalidate(Rect area) {
    if (IsVisible()) {
        view_.Invalidate(IntersectRects(area, frame_));
    }
}

void HostViewPane::Draw(HostPort& /*port*/, Rect /*area*/) {}

bool HostViewPane::Press(const HostEvent& /*event*/) {
    return false;
}

bool HostViewPane::Release(const HostEvent& /*event*/) {
    return false;
}

bool HostViewPane::PointerMoved(const HostEvent& /*event*/) {
    return false;
}

bool HostViewPane::Key(const HostEvent& /*event*/) {
    return false;
}

bool HostViewPane::DragOver(const HostEvent& /*event*/) {
    return false;
}

void HostViewPane::DragLeave() {}

bool HostViewPane::Drop(const HostEvent& /*event*/) {
    return false;
}

CursorKind HostViewPane::CursorAt(Point /*point*/) const {
    return CursorKind::kArrow;
}

bool HostViewPane::HasFocus() const {
    return view_.Focus() == this;
}

void HostViewPane::TakeFocus() {
    if (AcceptsFocus() && IsVisible()) {
        view_.SetFocus(this);
    }
}

void HostViewPane::FocusChanged(bool /*focused*/) {}

bool HostViewPane::CanEdit(EditCommand /*command*/) const {
    return false;
}

void HostViewPane::DoEdit(EditCommand /*command*/) {}

void HostViewPane::RecordMovedAway(const RecordPtr& /*record*/) {}

void HostViewPane::FrameChanged(Rect /*oldFrame*/) {}

}  // namespace vel
