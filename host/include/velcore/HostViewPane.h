#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostCursor.h"
#include "velcore/HostEvent.h"
#include "velcore/HostRecord.h"
#include "velcore/HostResources.h"

namespace vel {

class HostPort;
class HostView;

// A rectangle of a window that draws and takes events: a view's header bar and body,
// a list box, a button, an edit field. Panes form a tree under the window's content
// pane; a parent owns its children, which lie on top of it in the order they were
// added. Frames are in the window's coordinates.
//
// Events go to the deepest visible, enabled pane under the pointer (keys: to the pane
// with the focus); an event handler returns true when it used the event, and an
// unused event goes on to the parent and finally to the window. A pane that took a
// press gets the moves and the release that follow, wherever the pointer goes.
class VEL_EXPORT HostViewPane {
public:
    // Positions of the Edit menu items a pane can serve.
    enum class EditCommand : uint8_t {
        kCut = hostres::kCutItem,
        kCopy = hostres::kCopyItem,
        kPaste = hostres::kPasteItem,
        kClear = hostres::kClearItem,
        kSelectAll = hostres::kSelectAllItem
    };

    HostViewPane(HostView& view, Rect frame);
    virtual ~HostViewPane();
    HostViewPane(const HostViewPane&) = delete;
    HostViewPane& operator=(const HostViewPane&) = delete;

    HostView& View() const { return view_; }
    HostViewPane* Parent() const { return parent_; }
    // This pane or one of its parents is pane.
    bool IsWithin(const HostViewPane* pane) const;

    Rect Frame() const { return frame_; }
    // Moves or sizes the pane (invalidating both places) and calls FrameChanged.
    void SetFrame(Rect frame);
    // Visible and enabled here and in every parent.
    bool IsVisible() const;
    void SetVisible(bool visible);
    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    // ---- Children ----
    // Adopts child, whose view must be this pane's; returns it.
    HostViewPane& AddPane(std::unique_ptr<HostViewPane> child);
    // Builds a Pane(View(), args...) as a child.
    template <typename Pane, typename... Args>
    Pane& MakePane(Args&&... args) {
        return static_cast<Pane&>(
            AddPane(std::make_unique<Pane>(View(), std::forward<Args>(args)...)));
    }
    // Takes a child out at once; it is destroyed when the current event or notice
    // has been handled, so a pane may remove itself from its own handler.
    void RemovePane(HostViewPane& child);
    const std::vector<std::unique_ptr<HostViewPane>>& Panes() const { return children_; }
    // The deepest visible pane at the point: a child's, this one, or null when the
    // point lies outside.
    HostViewPane* PaneAt(Point point);

    // ---- Drawing ----
    void Invalidate();
    void Invalidate(Rect area);
    // Draws the pane's own content; the window draws the children over it. The
    // port is clipped to the frame; area is the part that needs drawing.
    virtual void Draw(HostPort& port, Rect area);

    // ---- Events ----
    virtual bool Press(const HostEvent& event);
    virtual bool Release(const HostEvent& event);
    virtual bool PointerMoved(const HostEvent& event);
    virtual bool Key(const HostEvent& event);
    // A drag over the pane: true when it would take the drop. The pane draws its
    // feedback (invalidate and draw it in Draw) and takes it away in DragLeave.
    virtual bool DragOver(const HostEvent& event);
    virtual void DragLeave();
    // The drop: true when taken. event.drag holds the records.
    virtual bool Drop(const HostEvent& event);
    // The pointer's shape over point.
    virtual CursorKind CursorAt(Point point) const;

    // ---- Focus ----
    virtual bool AcceptsFocus() const { return false; }
    bool HasFocus() const;
    // Makes this pane the window's focus (when it accepts it).
    void TakeFocus();
    virtual void FocusChanged(bool focused);

    // ---- Edit menu ----
    // While the pane has the focus (or is the window's body), the window binds the
    // Edit menu items the pane can serve. Call View().UpdateEditMenu() when the
    // answer changes (a selection came or went).
    virtual bool CanEdit(EditCommand command) const;
    virtual void DoEdit(EditCommand command);

    // ---- Drag source ----
    // A record this pane let the user drag was moved into another window
    // (CompleteMove); the pane removes it from its own display or store.
    virtual void RecordMovedAway(const RecordPtr& record);

protected:
    // After SetFrame; lays out the children. The default does nothing.
    virtual void FrameChanged(Rect oldFrame);

private:
    friend class HostView;

    HostView& view_;
    HostViewPane* parent_ = nullptr;
    Rect frame_;
    bool visible_ = true;
    bool enabled_ = true;
    std::vector<std::unique_ptr<HostViewPane>> children_;
};

}  // namespace vel
