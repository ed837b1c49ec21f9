/*
 * Connects the host's core with the Qt windows. What the core reports about views, menus, text
 * fields, the pointer and the clipboard is passed on to the main window's parts, and most of it is
 * skipped while there is no window, before Attach and after CloseWindows. In the other direction,
 * drags become events delivered to the desktop, and AfterInput then flushes deferred work and asks
 * for a run. A single timer drives the core's posted work: RequestRun sets it, and RunNow runs
 * what is due and sets it again for what comes next. The overlays and the drag target belong to
 * views and must be dropped when their view goes.
 */
#include "QtFrontEnd.h"

#include "QtPrinter.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <climits>

#include <velcore/Clock.h>
#include <velcore/DragAndDrop.h>
#include <velcore/HostClipboard.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostEditField.h>
#include <velcore/HostPopupMenu.h>
#include <velcore/Messaging.h>
#include <velcore/runtime/HostEnvironment.h>

#include "FontBook.h"
#include "KeyMapping.h"
#include "LaunchPadBar.h"
#include "MainWindow.h"
#include "MenuBarSync.h"
#include "QtPort.h"
#include "TextOverlay.h"
#include "ViewWidget.h"
#include "ViewWindow.h"
#include "WindowFrame.h"
#include "Workspace.h"

namespace vel::qt {
namespace {

Qt::CursorShape ShapeOf(CursorKind kind) {
    switch (kind) {
        case CursorKind::kIBeam:
            return Qt::IBeamCursor;
        case CursorKind::kCross:
        case CursorKind::kPencil:
            return Qt::CrossCursor;
        case CursorKind::kMove:
            return Qt::SizeAllCursor;
        case CursorKind::kBusy:
            return Qt::WaitCursor;
        case CursorKind::kCopy:
            return Qt::DragCopyCursor;
        case CursorKind::kNoDrop:
            return Qt::ForbiddenCursor;
        case CursorKind::kResizeColumn:
            return Qt::SplitHCursor;
        case CursorKind::kHand:
            return Qt::PointingHandCursor;
        case CursorKind::kArrow:
            // The arrow leaves the switch and shares the return below with any value that is not
            // listed.
            break;
    }
    return Qt::ArrowCursor;
}

Point LocalPoint(const ViewWidget& widget, QPoint globalPoint) {
    // Relative to the widget's top left corner, so a point to the left of it or above it has
    // negative coordinates.
    const QPoint p = widget.mapFromGlobal(globalPoint);
    return Point{int16_t(p.x()), int16_t(p.y())};
}

}  // namespace

QtFrontEnd::QtFrontEnd() {
    // One timer that fires once per start; RunNow starts it again when more work is waiting.
    runTimer_.setSingleShot(true);
    QObject::connect(&runTimer_, &QTimer::timeout, [this] { RunNow(); });
    // The clipboard outlives the front end and the lambda has no context object, so this
    // connection has to be cut by hand. CloseWindows uses the stored handle for that.
    clipboardWatch_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                       [this] { SystemClipboardChanged(); });
}

QtFrontEnd::~QtFrontEnd() {
    CloseWindows();
    // The override cursor belongs to the whole application; if it were not taken back here, the
    // wait cursor would outlast the front end.
    if (busy_) {
        QApplication::restoreOverrideCursor();
    }
}

void QtFrontEnd::CloseWindows() {
    QObject::disconnect(clipboardWatch_);
    messages_.reset();
    // The map does not own the overlays, so clearing it deletes none of them. Each is detached
    // first, while it can still be reached from here.
    for (auto& [field, overlay] : overlays_) {
        overlay->Detach();
    }
    overlays_.clear();
    // Widgets the host's windows left for later deletion go before the main window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Let go of before it is deleted: the window's end tells the menus, and they tell
    // the front end, which must find no window by then.
    MainWindow* window = window_.release();
    delete window;
    pictures_.Clear();
}

void QtFrontEnd::UseDialogs(QtDialogs& dialogs) {
    // May be called before or after Attach. Before it the parent set here is null, and Attach sets
    // the real one.
    printer_ = std::make_unique<QtPrinter>(pictures_, &dialogs);
    printer_->SetParent(window_.get());
}

HostPrinter& QtFrontEnd::Printer() {
    return printer_ ? *printer_ : FrontEnd::Printer();
}

void QtFrontEnd::Attach(std::unique_ptr<MainWindow> window) {
    window_ = std::move(window);
    if (printer_) {
        printer_->SetParent(window_.get());
    }
    // Changes reported while there was no window were skipped, so the menus and the launch pad are
    // brought up to date now.
    MenusChanged();
    LaunchPadChanged();
    const int descriptor = MessageDescriptor();
    // A negative descriptor means there is nothing to listen to, and no notifier is made.
    if (descriptor >= 0) {
        messages_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(messages_.get(), &QSocketNotifier::activated, [this] {
            // Delivered commands are posted; running them is the next turn's work.
            if (PollMessages() > 0) {
                RequestRun(0);
            }
        });
    }
}

void QtFrontEnd::AfterInput() {
    // Deferred work is flushed before the pad is synced, so the pad shows its outcome. The posted
    // work is only requested: it runs from the timer, not inside the input handler that called
    // this.
    TheDesktop().FlushDeferred();
    if (window_ != nullptr) {
        window_->Pad().Sync();
    }
    RequestRun(0);
}

void QtFrontEnd::RunNow() {
    const std::optional<uint64_t> next = HostEnvironment::Current().RunPending();
    // The result is a point in time, not a delay, as RequestRun expects. Without one the timer
    // stays off until somebody asks again.
    if (next) {
        RequestRun(*next);
    }
}

bool QtFrontEnd::SelectShown(ViewKey key) {
    const std::vector<HostView*>& order = TheDesktop().Views();
    // A view that is not in the desktop's order cannot be selected, and the caller is told so with
    // false. Where it is listed, Select is called only if it is not already first.
    const bool placed = std::any_of(order.begin(), order.end(),
                                    [key](const HostView* view) { return view->Key() == key; });
    if (!placed) {
        return false;
    }
    if (order.front()->Key() != key) {
        TheDesktop().Select(key);
    }
    return true;
}

std::vector<std::string> QtFrontEnd::OverlayTexts(ViewKey key) const {
    std::vector<std::string> texts;
    for (const auto& [field, overlay] : overlays_) {
        // Hidden and empty fields are left out. The texts come in the order of a map keyed by the
        // fields' addresses, so do not count on them following the layout of the view.
        if (overlay->Key() == key && field->IsVisible() && !field->Text().empty()) {
            texts.push_back(field->Text());
        }
    }
    return texts;
}

// ---- Windows ----

WindowPlacement QtFrontEnd::Placement(const HostView& view) const {
    if (window_ == nullptr) {
        return FrontEnd::Placement(view);
    }
    return window_->GetWorkspace().Placement(view);
}

void QtFrontEnd::DesktopWindowActivated(ViewKey key) {
    if (window_ != nullptr) {
        window_->GetWorkspace().DesktopActivated(key);
    }
}

void QtFrontEnd::ViewShown(HostView& view) {
    if (window_ != nullptr) {
        window_->GetWorkspace().Show(view);
        // The overlays are synced after the window is shown, so they work from its new state.
        SyncOverlays(view.Key());
    }
}

void QtFrontEnd::SyncOverlays(ViewKey key) {
    for (auto& [field, overlay] : overlays_) {
        if (overlay->Key() == key) {
            overlay->Sync();
        }
    }
}

void QtFrontEnd::ViewHidden(HostView& view) {
    if (window_ != nullptr) {
        window_->GetWorkspace().Hide(view);
        window_->Menus().WindowsChanged();
    }
}

void QtFrontEnd::ViewDestroyed(ViewKey key) {
    // Forgotten without a leave event: the view is gone, and LeaveDragTarget would try to deliver
    // to its key.
    if (dragTarget_ == key) {
        dragTarget_ = 0;
    }
    for (auto it = overlays_.begin(); it != overlays_.end();) {
        if (it->second->Key() == key) {
            it->second->Detach();
            // erase() gives the next entry, so the loop steps forward by itself only when nothing
            // was removed.
            it = overlays_.erase(it);
        } else {
            ++it;
        }
    }
    if (window_ != nullptr) {
        window_->GetWorkspace().Destroy(key);
        window_->Menus().WindowsChanged();
    }
}

void QtFrontEnd::ViewFrameChanged(HostView& view) {
    if (window_ != nullptr) {
        window_->GetWorkspace().FrameChanged(view);
    }
}

void QtFrontEnd::ViewTitleChanged(HostView& view) {
    if (window_ != nullptr) {
        window_->GetWorkspace().TitleChanged(view);
        window_->Menus().WindowsChanged();
    }
}

void QtFrontEnd::ViewFrameColourChanged(HostView& view) {
    if (window_ == nullptr) {
        return;
    }
    if (WindowFrame* window = window_->GetWorkspace().Find(view.Key())) {
        window->Widget().update();
    }
}

void QtFrontEnd::ViewInvalidated(HostView& view, Rect area) {
    if (window_ == nullptr) {
        return;
    }
    if (WindowFrame* window = window_->GetWorkspace().Find(view.Key())) {
        // Only marks the area; Qt joins such requests and paints from the event loop, so frequent
        // calls do not each cost a repaint.
        window->Content().update(QtPort::ToQRect(area));
    }
}

void QtFrontEnd::ViewOrderChanged() {
    if (window_ == nullptr) {
        return;
    }
    window_->GetWorkspace().OrderChanged();
    window_->Menus().WindowsChanged();
    // Last, once the workspace knows the new order, so the keyboard goes to the view now active.
    if (HostView* active = TheDesktop().ActiveView()) {
        FollowFocus(*active);
    }
}

void QtFrontEnd::FocusChanged(HostView& view) {
    FollowFocus(view);
}

void QtFrontEnd::FollowFocus(HostView& view) {
    // A view in the background may change its focus too, but it must not draw the keyboard away
    // from the active one.
    if (window_ == nullptr || !view.IsActive()) {
        return;
    }
    WindowFrame* window = window_->GetWorkspace().Find(view.Key());
    if (window == nullptr) {
        return;
    }
    // Synced first, so that the test for an editor below sees the overlay's present state.
    SyncOverlays(view.Key());
    // Null when the focus is on something other than an edit field, or on nothing. The keyboard
    // then goes to the content widget, as it does for a field whose overlay has no editor.
    auto* field = dynamic_cast<HostEditField*>(view.Focus());
    auto found = field != nullptr ? overlays_.find(field) : overlays_.end();
    if (found != overlays_.end() && found->second->Editor() != nullptr) {
        found->second->Editor()->setFocus(Qt::OtherFocusReason);
        return;
    }
    window->Content().setFocus(Qt::OtherFocusReason);
}

// ---- Menus, launch pad, pointer ----

void QtFrontEnd::MenusChanged() {
    if (window_ != nullptr) {
        window_->Menus().Sync();
    }
}

void QtFrontEnd::LaunchPadChanged() {
    if (window_ == nullptr) {
        return;
    }
    window_->Pad().Sync();
    // A plug-in binds a button's action right after adding it, and binding tells
    // nobody: the buttons look again once the plug-in has returned.
    QTimer::singleShot(0, window_.get(), [this] {
        if (window_ != nullptr) {
            window_->Pad().Sync();
        }
    });
}

void QtFrontEnd::CursorChanged(CursorKind cursor) {
    if (cursor == CursorKind::kBusy) {
        // Override cursors stack up, so the flag lets only one be pushed: busy, busy, arrow makes
        // one push and one restore. While busy, the windows' own cursors are left alone.
        if (!busy_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            busy_ = true;
        }
        return;
    }
    if (busy_) {
        QApplication::restoreOverrideCursor();
        busy_ = false;
    }
    if (window_ == nullptr) {
        return;
    }
    const QCursor shape(ShapeOf(cursor));
    for (WindowFrame* window : window_->GetWorkspace().ShownWindows()) {
        window->Content().setCursor(shape);
    }
}

// ---- Native text editing ----

void QtFrontEnd::TextFieldOpened(HostEditField& field) {
    // A field has at most one overlay; opening it a second time changes nothing.
    if (window_ == nullptr || overlays_.count(&field) != 0) {
        return;
    }
    WindowFrame& window = window_->GetWorkspace().Ensure(field.View());
    overlays_[&field] = new TextOverlay(field, window.Content(), *this);
    // A field tells of itself while it is being made, before its pane has a place
    // in the window: the overlay looks again once the maker has returned.
    const ViewKey key = field.View().Key();
    // The key is captured and not the field, which may be closed before the timer fires;
    // SyncOverlays then finds no overlay for it. With the content widget as context, the call
    // lapses if that widget is deleted first.
    QTimer::singleShot(0, &window.Content(), [this, key] { SyncOverlays(key); });
    FollowFocus(field.View());
}

void QtFrontEnd::TextFieldChanged(HostEditField& field) {
    auto found = overlays_.find(&field);
    if (found != overlays_.end()) {
        found->second->Sync();
    }
}

void QtFrontEnd::TextFieldClosed(HostEditField& field) {
    auto found = overlays_.find(&field);
    if (found == overlays_.end()) {
        return;
    }
    TextOverlay* overlay = found->second;
    // Taken out of the map first, so that anything called back during the detaching no longer
    // finds this field.
    overlays_.erase(found);
    // The overlay may be handing a key to the core right now.
    overlay->Detach();
    overlay->deleteLater();
}

// ---- Popup menus ----

int QtFrontEnd::RunPopupMenu(HostPopupMenu& popup, HostView& view, Point at) {
    QMenu menu(window_.get());
    menu.setObjectName("popup");
    std::vector<QAction*> actions;
    // The core counts positions from 1 and separators count too. They go into actions like the
    // other items, so that an index there plus one is the position.
    for (int position = 1; position <= popup.ItemCount(); ++position) {
        const HostPopupMenu::Item& item = popup.ItemAt(position);
        if (item.separator) {
            actions.push_back(menu.addSeparator());
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.caption));
        action->setEnabled(item.enabled);
        // Only a marked item is made checkable; the others get no check box. Choosing an item does
        // not change its mark in the core.
        action->setCheckable(item.marked);
        action->setChecked(item.marked);
        if (item.picture != 0) {
            const QPixmap picture = pictures_.PicturePixmap(popup.Module(), item.picture);
            if (!picture.isNull()) {
                action->setIcon(QIcon(picture));
            }
        }
        actions.push_back(action);
    }
    QAction* chosen = nullptr;
    QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction* action) { chosen = action; });
    // The point is relative to the view's content and is mapped to the screen if the view has a
    // window; otherwise it is used as it is.
    QPoint where(at.x, at.y);
    if (window_ != nullptr) {
        if (WindowFrame* window = window_->GetWorkspace().Find(view.Key())) {
            where = window->Content().mapToGlobal(where);
        }
    }
    QAction* result = menu.exec(where);
    // exec() may return null although an action was triggered while the menu was open; the
    // signal's record stands in for it then.
    if (result == nullptr) {
        result = chosen;
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        // With the items Cut, separator, Paste, choosing Paste matches index 2 and returns 3. When
        // nothing was chosen result is null, which matches no entry, so it is not followed and the
        // answer is 0.
        if (actions[i] == result && result->isEnabled() && !result->isSeparator()) {
            return int(i) + 1;
        }
    }
    return 0;
}

// ---- Drag and drop ----

void QtFrontEnd::StartDrag(DragSession& /*session*/) {
    dragTarget_ = 0;
    CursorChanged(CursorKind::kMove);
}

bool QtFrontEnd::Dragging() const {
    return CurrentDrag() != nullptr;
}

void QtFrontEnd::LeaveDragTarget() {
    if (dragTarget_ == 0) {
        return;
    }
    HostEvent leave;
    leave.kind = HostEvent::Kind::kDragLeave;
    leave.drag = CurrentDrag();
    // The target is cleared before the event goes out, so a call that comes back in during
    // delivery finds none and sends no second leave.
    const ViewKey key = dragTarget_;
    dragTarget_ = 0;
    TheDesktop().Deliver(key, leave);
}

void QtFrontEnd::DragOverView(ViewKey key, QPoint globalPoint, Qt::KeyboardModifiers modifiers) {
    // Going from view 3 to view 5 sends a leave to 3 and then an over to 5. Going from 3 to key 0,
    // outside the windows, sends just the leave.
    if (key != dragTarget_) {
        LeaveDragTarget();
        dragTarget_ = key;
    }
    if (key == 0 || window_ == nullptr) {
        return;
    }
    // Looked up only now, since handling the leave event may have changed the windows.
    WindowFrame* window = window_->GetWorkspace().Find(key);
    if (window == nullptr) {
        return;
    }
    HostEvent over;
    over.kind = HostEvent::Kind::kDragOver;
    over.where = LocalPoint(window->Content(), globalPoint);
    over.modifiers = KeyMapping::Modifiers(modifiers);
    over.drag = CurrentDrag();
    TheDesktop().Deliver(key, over);
}

void QtFrontEnd::DragMoved(QPoint globalPoint, Qt::KeyboardModifiers modifiers) {
    if (!Dragging() || window_ == nullptr) {
        return;
    }
    WindowFrame* window = window_->GetWorkspace().WindowAt(globalPoint);
    DragOverView(window != nullptr ? window->Key() : 0, globalPoint, modifiers);
    const bool copy = (KeyMapping::Modifiers(modifiers) & HostEvent::kCopyModifier) != 0;
    // The events just delivered may have closed the window, so from here on the pointer is
    // compared with null but not followed.
    CursorChanged(window == nullptr ? CursorKind::kNoDrop
                                    : (copy ? CursorKind::kCopy : CursorKind::kMove));
}

void QtFrontEnd::DragReleased(QPoint globalPoint, Qt::KeyboardModifiers modifiers) {
    if (!Dragging()) {
        return;
    }
    // One last move brings the target up to date with the point of release, so the drop goes to
    // the view under the pointer, and that view has had an over event for this very spot.
    DragMoved(globalPoint, modifiers);
    if (dragTarget_ != 0 && window_ != nullptr) {
        if (WindowFrame* window = window_->GetWorkspace().Find(dragTarget_)) {
            HostEvent drop;
            drop.kind = HostEvent::Kind::kDrop;
            drop.where = LocalPoint(window->Content(), globalPoint);
            drop.modifiers = KeyMapping::Modifiers(modifiers);
            drop.drag = CurrentDrag();
            // Set before delivery, so the receiver can tell a copy from a move while it handles
            // the drop.
            drop.drag->SetCopy(drop.Has(HostEvent::kCopyModifier));
            const ViewKey key = dragTarget_;
            // A drop ends the visit: with the target cleared, no leave event follows it.
            dragTarget_ = 0;
            TheDesktop().Deliver(key, drop);
        }
    }
    dragTarget_ = 0;
    // Must come after delivery, as the drop event points to the current drag. The pointer then
    // goes back to what the core has set.
    EndDrag();
    CursorChanged(TheCursor().Current());
    AfterInput();
}

void QtFrontEnd::DragCancelled() {
    if (!Dragging()) {
        return;
    }
    // The leave event carries the current drag, so it has to go out before EndDrag.
    LeaveDragTarget();
    EndDrag();
    CursorChanged(TheCursor().Current());
    AfterInput();
}

// ---- Clipboard ----

void QtFrontEnd::ClipboardChanged(std::string_view text) {
    // Setting the text makes the clipboard report a change. The flag keeps SystemClipboardChanged
    // from handing the host's own text back to it as if it came from another program.
    settingClipboard_ = true;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    settingClipboard_ = false;
}

void QtFrontEnd::SystemClipboardChanged() {
    if (settingClipboard_) {
        return;
    }
    HostEnvironment::Current().Clipboard().TakeSystemText(
        QGuiApplication::clipboard()->text().toStdString());
}

// ---- Sound ----

void QtFrontEnd::Beep() {
    // Counted even when quiet, so the count tells of beeps that nobody heard. PlaySound does the
    // same with its own count.
    ++beeps_;
    if (!quiet_) {
        QApplication::beep();
    }
}

void QtFrontEnd::PlaySound(ResourceBytes wave) {
    ++sounds_;
    if (!quiet_) {
        player_.Play(wave);
    }
}

void QtFrontEnd::ShowHelp(const std::string& path) {
    if (window_) {
        window_->ShowHelp(QString::fromStdString(path));
    }
}

// ---- Timers and posted work ----

void QtFrontEnd::RequestRun(uint64_t dueAt) {
    const uint64_t now = GetMilliseconds();
    // A pinned clock stands still until a script moves it on; waiting for it in
    // real time would only spin.
    if (dueAt > now && ClockIsPinned()) {
        return;
    }
    // At time 1000 a due time of 1250 gives 250 ms, and one of 0 or any other past time gives 0;
    // the test comes first because the unsigned difference would wrap. A wait too long for an int
    // is cut to INT_MAX: the timer then fires early, and RunNow asks for the rest.
    const int delay = dueAt <= now ? 0 : int(std::min<uint64_t>(dueAt - now, INT_MAX));
    // The earlier run wins: with 40 ms left, a request for 100 ms is dropped and one for 10 ms
    // restarts the timer. Nothing is lost by dropping it, since RunNow learns the next due time
    // from the core.
    if (runTimer_.isActive() && runTimer_.remainingTime() <= delay) {
        return;
    }
    runTimer_.start(delay);
}

// ---- Display and measuring ----

int16_t QtFrontEnd::ColourLevel() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen != nullptr ? screen->depth() : 24;
    // Depths above 24 count as 24, so a 32-bit screen reports 24 and a 16-bit one reports 16. With
    // no screen at all, 24 is assumed.
    return int16_t(depth >= 24 ? 24 : depth);
}

HostFont::Metrics QtFrontEnd::MeasureFont(const HostFont& font) const {
    return FontBook::Measure(font);
}

int16_t QtFrontEnd::MeasureText(const HostFont& font, std::string_view text) const {
    return FontBook::TextWidth(font, text);
}

}  // namespace vel::qt
