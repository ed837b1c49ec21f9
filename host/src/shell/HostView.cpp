/*
 * Runs one window of a document: it holds a tree of panes under content_, paints them and passes
 * events to them. Deliver wraps the handling of an event: it counts the dispatch, runs HandleEvent
 * under a guard, then carries out a close that had to wait and has the desktop flush deferred
 * objects. Route and RouteDrag choose panes with the help of focus_, capture_ and dragTarget_,
 * bare pointers that PaneGoing must clear before a pane dies. Edit commands travel the same pane
 * chain, through Edit menu items that are bound while the window is active.
 */
#include "velcore/HostView.h"

#include <algorithm>

#include "velcore/ChangeNotices.h"
#include "velcore/DragAndDrop.h"
#include "velcore/ErrorFrame.h"
#include "velcore/FileRef.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDocument.h"
#include "velcore/HostLook.h"
#include "velcore/HostMenus.h"
#include "velcore/HostPort.h"
#include "velcore/HostShell.h"
#include "velcore/RectMath.h"

namespace vel {
namespace {

using EditCommand = HostViewPane::EditCommand;

constexpr EditCommand kEditCommands[] = {EditCommand::kCut, EditCommand::kCopy, EditCommand::kPaste,
                                         EditCommand::kClear, EditCommand::kSelectAll};

// The first key is 1. Code that may outlive a window keeps its key and looks it up again, where a
// pointer would dangle.
ViewKey NextKey() {
    static ViewKey next = 0;
    return ++next;
}

// A pane counts as within itself, and a null pane is within nothing.
bool IsWithin(const HostViewPane* pane, const HostViewPane& ancestor) {
    for (; pane != nullptr; pane = pane->Parent()) {
        if (pane == &ancestor) {
            return true;
        }
    }
    return false;
}

bool EditMenuExists() {
    return TheMenus().FindMenu(HostMenus::kEditMenu) != nullptr;
}

}  // namespace

HostView::HostView(HostDocument& document, const ResourceModule* module, uint16_t templateId,
                   Rect savedFrame)
    : document_(document),
      module_(module),
      windowId_(templateId),
      key_(NextKey()),
      template_(WindowTemplate::Load(module, templateId)),
      title_(template_.name),
      frame_(template_.frame) {
    if (!savedFrame.IsEmpty()) {
        placed_ = true;
        // With top 40, left 30 and a template 200 high and 300 wide, the frame ends at bottom 240
        // and right 330.
        if (savedFrame.right == -1 && savedFrame.bottom == -1) {
            // A position only: the template's size at that place.
            frame_.top = savedFrame.top;
            frame_.left = savedFrame.left;
            frame_.bottom = int16_t(savedFrame.top + template_.frame.Height());
            frame_.right = int16_t(savedFrame.left + template_.frame.Width());
        } else {
            frame_ = savedFrame;
        }
    }
    // Made only now because ClientRect depends on the final frame_.
    content_ = std::make_unique<HostViewPane>(*this, ClientRect());
    TheDesktop().Register(*this);
}

HostView::~HostView() {
    // The document hides a window before destroying it, so the notices have gone
    // out; this only keeps the desktop from pointing at a dead window.
    if (visible_) {
        visible_ = false;
        TheDesktop().Remove(*this);
    }
    // FlushDeferred does nothing while the count is above zero, so without this reset a window
    // destroyed inside its own handler would skip the flush.
    dispatching_ = 0;
    FlushDeferred();
    // The panes go while the window is whole; they unregister as they go.
    header_ = body_ = nullptr;
    content_.reset();
    // The menu knows these bindings by the address of editReceiver_, a member, so they must go
    // before the window does.
    UnbindEditItems();
    TheDesktop().Unregister(*this);
    TheFrontEnd().ViewDestroyed(key_);
}

void HostView::SetTitle(std::string_view title) {
    if (title == title_) {
        return;
    }
    title_ = title;
    TheFrontEnd().ViewTitleChanged(*this);
}

void HostView::SetFrameColour(std::optional<Colour> colour) {
    if (colour == frameColour_) {
        return;
    }
    frameColour_ = colour;
    TheFrontEnd().ViewFrameColourChanged(*this);
}

std::string HostView::WindowName(bool fileForm) const {
    if (fileForm && !document_.Path().empty()) {
        return FileNameOfPath(document_.Path());
    }
    return title_;
}

// Adds the file name unless the name already contains it: a window "Budget" on home.fin is listed
// as "Budget — home.fin", while one called "home.fin" stays as it is.
std::string HostView::MenuName() const {
    const std::string name = WindowName(false);
    if (name.empty()) {
        return title_;
    }
    const std::string file = document_.Path().empty() ? std::string() : FileNameOfPath(document_.Path());
    if (file.empty() || name.find(file) != std::string::npos) {
        return name;
    }
    return name + " — " + file;
}

void HostView::SetWindowFrame(Rect frame) {
    // A frame given before the window shows is its place (a note's kept frame).
    placed_ = true;
    // A frame that is too small grows right and down with its top left corner fixed: left 10 and
    // right 50 become 10 and 90 at a minimum of 80.
    frame.right = int16_t(std::max<int>(frame.right, frame.left + MinimumWidth()));
    frame.bottom = int16_t(std::max<int>(frame.bottom, frame.top + MinimumHeight()));
    if (frame == frame_) {
        return;
    }
    // A mere move needs no new layout or repaint, but the front end hears of it either way.
    const bool resized = frame.Width() != frame_.Width() || frame.Height() != frame_.Height();
    frame_ = frame;
    if (resized) {
        content_->SetFrame(ClientRect());
        Resized();
        Invalidate();
    }
    TheFrontEnd().ViewFrameChanged(*this);
}

Rect HostView::ClientRect() const {
    return MakeRect(0, 0, frame_.Width(), frame_.Height());
}

int16_t HostView::MinimumWidth() const {
    return 80;
}

int16_t HostView::MinimumHeight() const {
    return 80;
}

void HostView::TakePlace() {
    const WindowPlacement placement = TheFrontEnd().Placement(*this);
    // placed_ is left untouched here, so a later Show can still look for a place.
    if (!placement.Active()) {
        return;
    }
    const WindowPlacement::Size minimum{MinimumWidth(), MinimumHeight()};
    // A window that already has a place, saved or set, is only clamped; the search below is for
    // windows that never had one.
    if (placed_) {
        SetWindowFrame(placement.Clamp(frame_, minimum));
        return;
    }
    placed_ = true;
    // Windows on the desktop and windows in the workspace count their frames apart.
    using Role = WindowPlacement::Role;
    const Role role = WindowPlacement::RoleOfStyle(template_.styleB);
    // Only desktop against not desktop counts, so two different roles share a space when neither
    // is kDesktop.
    auto sameSpace = [role](const HostView& view) {
        return (WindowPlacement::RoleOfStyle(view.Template().styleB) == Role::kDesktop) ==
               (role == Role::kDesktop);
    };
    // A tool serves the window in front when it opens, a desktop window opens beside
    // the suite's; views step past the others.
    std::optional<Rect> origin = placement.Anchor();
    const HostView* active = TheDesktop().ActiveView();
    if (!origin && active != nullptr && sameSpace(*active)) {
        origin = active->GetWindowFrame();
    }
    std::vector<Rect> open;
    for (const HostView* view : TheDesktop().Views()) {
        if (sameSpace(*view)) {
            open.push_back(view->GetWindowFrame());
        }
    }
    SetWindowFrame(
        placement.FirstFrame(frame_, role, minimum, origin ? &*origin : nullptr, open));
}

void HostView::Show() {
    if (visible_) {
        return;
    }
    // The place is settled before visible_ is set and the front end is told, so the window is
    // announced with its final frame.
    TakePlace();
    visible_ = true;
    TheFrontEnd().ViewShown(*this);
    TheDesktop().Add(*this);
}

void HostView::Hide() {
    if (!visible_) {
        return;
    }
    visible_ = false;
    // The reverse of Show: the window leaves the desktop first and the front end hears of it last.
    TheDesktop().Remove(*this);
    TheFrontEnd().ViewHidden(*this);
}

void HostView::BringToFront() {
    // A hidden window is shown on the way, with the desktop's BringToFront standing in for the Add
    // that Show does.
    if (!visible_) {
        TakePlace();
        visible_ = true;
        TheFrontEnd().ViewShown(*this);
    }
    TheDesktop().BringToFront(*this);
}

bool HostView::IsActive() const {
    return TheDesktop().ActiveView() == this;
}

void HostView::Close() {
    if (dispatching_ > 0) {
        // Handlers up the stack still use the window: hide it now, close it after.
        closePending_ = true;
        Hide();
        return;
    }
    // The reference is taken first because the window may be gone after RemoveWindow; from there
    // on only the document is touched. RememberWindow needs the window, so it comes before the
    // removal.
    HostDocument& document = document_;
    document.RememberWindow(*this, 0);
    document.RemoveWindow(*this);
    // A document is not left open without a window, unless it says it may be.
    if (document.WindowCount() == 0 && !document.KeepOpenWithoutWindows()) {
        document.App().DocumentClosing(document);
    }
}

// Close itself asks nothing, so a close the user may refuse has to come through here. True can
// also mean that the window is merely hidden, when a handler is still running and the real close
// waits for Deliver.
bool HostView::RequestClose() {
    if (!QueryClose()) {
        return false;
    }
    Close();
    return true;
}

void HostView::SetHeader(HostViewPane* header) {
    header_ = header;
    Resized();
}

void HostView::SetBody(HostViewPane* body) {
    body_ = body;
    Resized();
}

void HostView::SetFocus(HostViewPane* pane) {
    if (pane == focus_) {
        return;
    }
    HostViewPane* old = focus_;
    // Set before either notice goes out, so a pane that asks during FocusChanged sees the new
    // state.
    focus_ = pane;
    if (old != nullptr) {
        old->FocusChanged(false);
    }
    // The old pane's notice may itself move the focus. The inner call has then sent its own
    // notices, and this pane must not be told it gained a focus it no longer holds.
    if (pane != nullptr && focus_ == pane) {
        pane->FocusChanged(true);
    }
    TheFrontEnd().FocusChanged(*this);
    UpdateEditMenu();
}

void HostView::Invalidate() {
    Invalidate(ClientRect());
}

void HostView::Invalidate(Rect area) {
    // Areas wholly outside the window are dropped without troubling the front end.
    area = IntersectRects(area, ClientRect());
    if (!IsEmptyArea(area)) {
        TheFrontEnd().ViewInvalidated(*this, area);
    }
}

// Paints back to front: the background, then the pane tree, then whatever DrawOver puts on top,
// all inside one clip.
void HostView::Paint(HostPort& port, Rect area) {
    area = IntersectRects(area, ClientRect());
    port.PushClip(area);
    Draw(port, area);
    PaintPane(*content_, port, area);
    DrawOver(port, area);
    port.PopClip();
}

void HostView::PaintPane(HostViewPane& pane, HostPort& port, Rect area) {
    // Returning here skips the children too, so hiding a pane hides everything in it.
    if (!pane.visible_) {
        return;
    }
    const Rect frame = pane.Frame();
    // Panes at any depth are tested against the same area, so a pane's frame is in window
    // coordinates, not relative to its parent. Children outside their parent's frame are not
    // reached when the parent misses the area.
    if (!RectsOverlap(frame, area)) {
        return;
    }
    port.PushClip(frame);
    pane.Draw(port, IntersectRects(frame, area));
    for (const auto& child : pane.children_) {
        PaintPane(*child, port, area);
    }
    port.PopClip();
}

bool HostView::Deliver(const HostEvent& event) {
    // Copied to the stack because the handler may destroy the window, after which no member can be
    // read.
    const ViewKey key = key_;
    ++dispatching_;
    bool used = false;
    // A failure in the handler is reported here instead of passing on to the caller; used then
    // keeps the value false.
    if (Guarded(document_.App().Instance(), [&] { used = HandleEvent(event); })) {
        ReportError();
    }
    if (TheDesktop().FindView(key) == nullptr) {
        return used;  // a handler destroyed the window; nothing of it is left to touch
    }
    --dispatching_;
    // Handlers can nest. With the count going from 2 to 1 the close still waits; only the
    // outermost delivery, reaching 0, carries it out.
    if (dispatching_ == 0 && closePending_) {
        closePending_ = false;
        Close();
        // Goes through the desktop and not this window's own FlushDeferred, since Close may have
        // destroyed the window.
        TheDesktop().FlushDeferred();
        return used;
    }
    TheDesktop().FlushDeferred();
    return used;
}

bool HostView::HandleEvent(const HostEvent& event) {
    return Route(event);
}

bool HostView::UnhandledEvent(const HostEvent& /*event*/) {
    return false;
}

bool HostView::Route(const HostEvent& event) {
    using Kind = HostEvent::Kind;
    switch (event.kind) {
        case Kind::kPress: {
            HostViewPane* target = content_->PaneAt(event.where);
            // Focus moves before the press is handled, and even if no pane then uses the press.
            // The nearest enabled pane that accepts focus gets it, so a press on a plain label can
            // focus the group around it.
            for (HostViewPane* p = target; p != nullptr; p = p->Parent()) {
                if (p->IsEnabled() && p->AcceptsFocus()) {
                    p->TakeFocus();
                    break;
                }
            }
            // The press climbs from the innermost pane until one uses it; disabled panes are
            // passed over but their parents still get a chance.
            for (HostViewPane* p = target; p != nullptr; p = p->Parent()) {
                if (p->IsEnabled() && p->Press(event)) {
                    // The handler may have removed the pane; capture only a live one.
                    capture_ = IsWithin(p, *content_) ? p : nullptr;
                    return true;
                }
            }
            return UnhandledEvent(event);
        }
        case Kind::kRelease: {
            // The pane that took the press gets the release wherever the pointer is, with no climb
            // to its parents. The capture is cleared first, so the handler runs with it already
            // ended.
            HostViewPane* captured = capture_;
            capture_ = nullptr;
            if (captured != nullptr) {
                return captured->Release(event);
            }
            for (HostViewPane* p = content_->PaneAt(event.where); p != nullptr; p = p->Parent()) {
                if (p->IsEnabled() && p->Release(event)) {
                    return true;
                }
            }
            return UnhandledEvent(event);
        }
        case Kind::kPointerMove: {
            // While a pane holds the capture it also decides the cursor, even with the pointer
            // over another pane.
            HostViewPane* under = capture_ != nullptr ? capture_ : content_->PaneAt(event.where);
            TheCursor().SetHoverCursor(under != nullptr ? under->CursorAt(event.where)
                                                        : CursorKind::kArrow);
            if (capture_ != nullptr) {
                return capture_->PointerMoved(event);
            }
            for (HostViewPane* p = under; p != nullptr; p = p->Parent()) {
                if (p->IsEnabled() && p->PointerMoved(event)) {
                    return true;
                }
            }
            return UnhandledEvent(event);
        }
        case Kind::kKey: {
            // Without a focused pane, keys go to the body, and from either one they climb to the
            // parents.
            HostViewPane* target = focus_ != nullptr ? focus_ : body_;
            for (HostViewPane* p = target; p != nullptr; p = p->Parent()) {
                if (p->IsEnabled() && p->Key(event)) {
                    return true;
                }
            }
            return UnhandledEvent(event);
        }
        case Kind::kDragOver:
        case Kind::kDragLeave:
        case Kind::kDrop:
            return RouteDrag(event);
        case Kind::kFocusIn:
        case Kind::kFocusOut:
            return UnhandledEvent(event);
    }
    return false;
}

bool HostView::RouteDrag(const HostEvent& event) {
    using Kind = HostEvent::Kind;
    if (event.kind == Kind::kDragLeave) {
        HostViewPane* target = dragTarget_;
        // Cleared before the call, so that a handler that starts something new does not find the
        // old target still set.
        dragTarget_ = nullptr;
        if (target != nullptr) {
            target->DragLeave();
        }
        return UnhandledEvent(event);
    }
    if (event.kind == Kind::kDrop && event.drag != nullptr) {
        // Set before the panes see the drop, so that Drop can already tell a copy from a move.
        event.drag->SetCopy(event.Has(HostEvent::kCopyModifier));
    }
    HostViewPane* taker = nullptr;
    for (HostViewPane* p = content_->PaneAt(event.where); p != nullptr; p = p->Parent()) {
        if (!p->IsEnabled()) {
            continue;
        }
        if (event.kind == Kind::kDragOver ? p->DragOver(event) : p->Drop(event)) {
            taker = p;
            break;
        }
    }
    if (event.kind == Kind::kDragOver) {
        // Moving from pane A to pane B calls B's DragOver first and A's DragLeave after it. Over a
        // spot where no pane accepts, taker is null and A is still told to leave.
        if (dragTarget_ != nullptr && dragTarget_ != taker) {
            dragTarget_->DragLeave();
        }
        dragTarget_ = taker;
        return taker != nullptr || UnhandledEvent(event);
    }
    // The drop ends the drag over this window.
    if (dragTarget_ != nullptr && dragTarget_ != taker) {
        dragTarget_->DragLeave();
    }
    dragTarget_ = nullptr;
    const bool taken = taker != nullptr || UnhandledEvent(event);
    if (taken && event.drag != nullptr) {
        // Recorded only for a drop that was taken, and as a key, so it stays harmless if the
        // window closes afterwards.
        event.drag->targetView_ = key_;
    }
    return taken;
}

// Must run while the parent links are intact, because IsWithin climbs them. Testing the whole
// subtree matters: when a group goes, a focus held by a field inside it has to be dropped too. The
// pane gets no FocusChanged call here; only the front end is told.
void HostView::PaneGoing(HostViewPane& pane) {
    if (focus_ != nullptr && IsWithin(focus_, pane)) {
        focus_ = nullptr;
        TheFrontEnd().FocusChanged(*this);
    }
    if (capture_ != nullptr && IsWithin(capture_, pane)) {
        capture_ = nullptr;
    }
    if (dragTarget_ != nullptr && IsWithin(dragTarget_, pane)) {
        dragTarget_ = nullptr;
    }
    if (header_ != nullptr && IsWithin(header_, pane)) {
        header_ = nullptr;
    }
    if (body_ != nullptr && IsWithin(body_, pane)) {
        body_ = nullptr;
    }
}

void HostView::Activated() {}

void HostView::Deactivated() {}

bool HostView::EndEdit() {
    return true;
}

void HostView::CameToFront(FrontNotice /*notice*/) {}

// By default nothing stands in the way of RequestClose.
bool HostView::QueryClose() {
    return true;
}

void HostView::DayChanged() {}

void HostView::Refresh() {
    if (TheShell().GlobalRefresh()) {
        Invalidate();
    }
}

void HostView::LookChanged() {
    Resized();
    Invalidate();
}

void HostView::RecordChanged(HostRecord& /*record*/, RecordChange /*change*/) {}

void HostView::WatchRecord(const HostRecord& record) {
    TheNotices().WatchRecord(record, *this);
}

void HostView::UnwatchRecord(const HostRecord& record) {
    TheNotices().UnwatchRecord(record, *this);
}

void HostView::WatchStore(const HostDatabaseFile& store) {
    TheNotices().WatchStore(store, *this);
}

void HostView::UpdateEditMenu() {
    // The Edit menu is shared by the windows, so a focus change in an inactive one must not touch
    // it.
    if (IsActive()) {
        BindEditItems();
    }
}

bool HostView::CanEdit(EditCommand /*command*/) const {
    return false;
}

void HostView::DoEdit(EditCommand /*command*/) {}

// The search runs separately for each command, so the focused pane may serve Copy while a parent
// serves Select All.
HostViewPane* HostView::EditTarget(EditCommand command) const {
    HostViewPane* start = focus_ != nullptr ? focus_ : body_;
    for (HostViewPane* p = start; p != nullptr; p = p->Parent()) {
        if (p->IsEnabled() && p->CanEdit(command)) {
            return p;
        }
    }
    return nullptr;
}

bool HostView::CanServe(EditCommand command) const {
    return EditTarget(command) != nullptr || CanEdit(command);
}

// Looks for the target again when the command is chosen, since the pane that could serve it at
// binding time may be gone or changed. Panes come before the window, and if neither can serve,
// nothing happens.
void HostView::ServeEdit(EditCommand command) {
    if (HostViewPane* target = EditTarget(command)) {
        target->DoEdit(command);
        return;
    }
    if (CanEdit(command)) {
        DoEdit(command);
    }
}

void HostView::BindEditItems() {
    if (!EditMenuExists()) {
        return;
    }
    HostMenus& menus = TheMenus();
    const HostMenus::Menu* menu = menus.FindMenu(HostMenus::kEditMenu);
    for (EditCommand command : kEditCommands) {
        const int position = int(command);
        // Positions count from 1, so the item sits at position - 1. In a menu of four items a
        // command numbered 5 is skipped, as there is no items[4].
        if (position > int(menu->items.size())) {
            continue;
        }
        // A binding the window made itself wins over the host's.
        const void* receiver = menu->items[size_t(position - 1)].receiver;
        if (receiver != nullptr && receiver != &editReceiver_) {
            continue;
        }
        if (!CanServe(command)) {
            // An item this window bound earlier is released once nothing can serve it, for example
            // after the focus has moved.
            if (receiver == &editReceiver_) {
                menus.UnbindMenuItem(HostMenus::kEditMenu, position);
            }
            continue;
        }
        // The action holds the key and not the window, so a choice made after the window has gone
        // finds no view and does nothing.
        const ViewKey key = key_;
        menus.BindMenuItem(
            HostMenus::kEditMenu, position, &editReceiver_,
            [key, command](int32_t) {
                if (HostView* view = TheDesktop().FindView(key)) {
                    view->ServeEdit(command);
                }
            },
            0);
    }
}

void HostView::UnbindEditItems() {
    if (EditMenuExists()) {
        TheMenus().UnbindReceiver(&editReceiver_);
    }
}

void HostView::NoteActivated() {
    // The host's items are in place before Activated runs, and NoteDeactivated keeps them until
    // Deactivated has returned.
    BindEditItems();
    Activated();
}

void HostView::NoteDeactivated() {
    Deactivated();
    UnbindEditItems();
}

// Keeps an object alive while handlers up the stack may still use it. It dies in FlushDeferred if
// this was the last reference to it.
void HostView::DeferDelete(std::shared_ptr<void> object) {
    deferred_.push_back(std::move(object));
}

void HostView::FlushDeferred() {
    if (dispatching_ > 0) {
        return;
    }
    // Destroying one thing may defer another.
    while (!deferred_.empty()) {
        // Swapped out first, so that a destructor calling DeferDelete adds to the emptied
        // deferred_ and not to the vector being cleared; the loop then picks it up.
        std::vector<std::shared_ptr<void>> going;
        going.swap(deferred_);
        going.clear();
    }
}

void HostView::Draw(HostPort& port, Rect area) {
    port.FillRect(area, TheLook().windowColour);
}

void HostView::DrawOver(HostPort& /*port*/, Rect /*area*/) {}

// The header keeps its height and takes the full width, and the body gets the rest. In a client
// area 300 wide and 200 high, a header of 40 leaves the body from top 40 to bottom 200.
void HostView::Resized() {
    const Rect client = ClientRect();
    int top = 0;
    if (header_ != nullptr) {
        const int height = header_->Frame().Height();
        header_->SetFrame(MakeRect(0, 0, client.right, height));
        top = height;
    }
    if (body_ != nullptr) {
        body_->SetFrame(MakeRect(0, top, client.right, client.bottom));
    }
}

}  // namespace vel
