#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velcore/Colour.h"
#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostEvent.h"
#include "velcore/HostViewPane.h"
#include "velcore/RecordWatcher.h"
#include "velcore/WindowTemplate.h"

namespace vel {

class HostDatabaseFile;
class HostDocument;
class HostPort;

// Names a window for the front end and in events; never reused within a run, so an
// event for a window that has gone is recognised and dropped.
using ViewKey = uint32_t;

// A window of a document, built from a window template. The document owns it.
//
// The window holds a tree of panes under its content pane (usually a header bar and
// a body), draws them when the front end paints it, routes the user's input to them,
// and hears the host's notices: activation, coming to the front, the close box, the
// change of day, the refresh notice, look changes and record changes.
class VEL_EXPORT HostView : public RecordWatcher {
public:
    // How a window came to the front: the user selected it (a click, the Window
    // menu), the program raised it (BringToFront), or it was shown.
    enum class FrontNotice : uint8_t { kSelected, kRaised, kShown };

    // The frame is savedFrame, or the template's default frame when savedFrame is all
    // zero; right and bottom of -1 keep the template's size at the given left and top.
    HostView(HostDocument& document, const ResourceModule* module, uint16_t templateId,
             Rect savedFrame);
    ~HostView() override;
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    uint16_t WindowId() const { return windowId_; }
    ViewKey Key() const { return key_; }
    HostDocument& Document() const { return document_; }
    const ResourceModule* Module() const { return module_; }
    const WindowTemplate& Template() const { return template_; }

    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);
    // The name the host lists the window under (the Window menu, the scripted mode);
    // fileForm asks for the form that names the document's file. The default is the
    // title, and the document's file name in the file form.
    virtual std::string WindowName(bool fileForm) const;
    // The Window menu's entry: the name and, when the name does not say it, the
    // document's ("Month: December 2026 — Work.CL"); the title for a window without
    // a name.
    std::string MenuName() const;

    // The colour the front end draws the window's frame in (its borders; the lines
    // that outline them stay black, or grey while the window is inactive). None: the
    // front end's own frame.
    const std::optional<Colour>& FrameColour() const { return frameColour_; }
    void SetFrameColour(std::optional<Colour> colour);

    // ---- Frame ----
    // The window's content rectangle on the screen (top, left, bottom, right).
    Rect GetWindowFrame() const { return frame_; }
    // Moves and sizes the window, keeping at least the minimum size; a new size lays
    // the panes out again (Resized). The frame is the window's place from then on.
    void SetWindowFrame(Rect frame);
    // The content in the window's own coordinates: (0, 0) to (width, height).
    Rect ClientRect() const;
    // Whether the window has a place of its own yet (a kept frame or a position).
    // One without is placed by the host when it is first shown.
    bool IsPlaced() const { return placed_; }
    // The smallest size the user may give the window.
    virtual int16_t MinimumWidth() const;
    virtual int16_t MinimumHeight() const;

    // ---- Showing and order ----
    bool IsVisible() const { return visible_; }
    void Show();
    void Hide();
    // Shows the window in front of the others and makes it the active window.
    void BringToFront();
    bool IsActive() const;
    // The user's close: the document notes the window's state and destroys it, and
    // closes itself when this was its last window. The object is gone afterwards.
    void Close();
    // The close box: closes unless QueryClose refuses. Returns whether it closed.
    bool RequestClose();

    // ---- Panes ----
    // The root pane, as large as the client area; every other pane lies inside it.
    HostViewPane& Content() { return *content_; }
    template <typename Pane, typename... Args>
    Pane& MakePane(Args&&... args) {
        return content_->MakePane<Pane>(std::forward<Args>(args)...);
    }
    // The header bar and the body: Resized gives the header the top of the window, as
    // tall as its frame, and the body the rest. Panes stay owned by their parents.
    void SetHeader(HostViewPane* header);
    void SetBody(HostViewPane* body);
    HostViewPane* Header() const { return header_; }
    HostViewPane* Body() const { return body_; }
    // The pane with the keyboard focus, or null.
    HostViewPane* Focus() const { return focus_; }
    void SetFocus(HostViewPane* pane);

    // ---- Drawing ----
    void Invalidate();
    void Invalidate(Rect area);
    // What the front end calls to paint area: Draw, the panes (each clipped to its
    // frame), then DrawOver.
    void Paint(HostPort& port, Rect area);

    // ---- Input ----
    // What the front end calls with the user's input; routes it through HandleEvent
    // and finishes what the handlers left to do (deferred deletions, the Edit menu).
    // Returns whether something used the event.
    bool Deliver(const HostEvent& event);
    // The pane that took the last press, while the button is held; null otherwise.
    HostViewPane* CapturedPane() const { return capture_; }

    // ---- Notices (override; the comments say what the host's own versions do) ----
    // Activation, for binding menus. The host has bound the Edit menu items of the
    // focused pane before Activated, and unbinds them after Deactivated.
    virtual void Activated();
    virtual void Deactivated();
    // Asks the window to finish an edit in progress; false when it refuses.
    virtual bool EndEdit();
    // The window came to the front (after the activation notice). Does nothing.
    virtual void CameToFront(FrontNotice notice);
    // The close box was pressed: true to let the window close. Returns true.
    virtual bool QueryClose();
    // The local date changed (midnight passed). Does nothing.
    virtual void DayChanged();
    // The host's refresh notice: invalidates the window when the shell's global
    // refresh flag is set.
    virtual void Refresh();
    // The look changed: lays the panes out again and invalidates the window.
    virtual void LookChanged();
    // A record this window watches changed (WatchRecord, WatchStore). Does nothing.
    void RecordChanged(HostRecord& record, RecordChange change) override;

    void WatchRecord(const HostRecord& record);
    void UnwatchRecord(const HostRecord& record);
    void WatchStore(const HostDatabaseFile& store);

    // Binds the Edit menu items (cut, copy, paste, clear, select all) that the focused
    // pane, else the body, else the window can serve, while the window is active.
    void UpdateEditMenu();
    // What the window itself serves of the Edit menu when no pane does.
    virtual bool CanEdit(HostViewPane::EditCommand command) const;
    virtual void DoEdit(HostViewPane::EditCommand command);

    // Keeps an object alive until the current event or notice has been handled: how
    // panes and list lines that remove themselves stay valid until they return.
    void DeferDelete(std::shared_ptr<void> object);
    // Destroys what was deferred, unless an event is still being handled.
    void FlushDeferred();

protected:
    // Routes an event to the panes; a window may look at events first and then call
    // the base. Returns whether something used it.
    virtual bool HandleEvent(const HostEvent& event);
    // Events no pane used. The default uses none.
    virtual bool UnhandledEvent(const HostEvent& event);
    // Paints the window's own background (the look's window colour) below the panes.
    virtual void Draw(HostPort& port, Rect area);
    // Paints over the panes: drop feedback and other marks on top. Draws nothing.
    virtual void DrawOver(HostPort& port, Rect area);
    // After a change of size; lays out the header and the body.
    virtual void Resized();

private:
    friend class HostDesktop;
    friend class HostViewPane;

    void NoteActivated();
    void NoteDeactivated();
    void PaneGoing(HostViewPane& pane);
    void PaintPane(HostViewPane& pane, HostPort& port, Rect area);
    bool Route(const HostEvent& event);
    bool RouteDrag(const HostEvent& event);
    void BindEditItems();
    void UnbindEditItems();
    // Gives a window shown for the first time its place on the workspace, and brings
    // a kept frame back onto it.
    void TakePlace();
    // The pane that serves an Edit menu command now; null when only the window
    // itself can (or nothing can).
    HostViewPane* EditTarget(HostViewPane::EditCommand command) const;
    bool CanServe(HostViewPane::EditCommand command) const;
    void ServeEdit(HostViewPane::EditCommand command);

    HostDocument& document_;
    const ResourceModule* module_;
    uint16_t windowId_;
    ViewKey key_;
    WindowTemplate template_;
    std::string title_;
    std::optional<Colour> frameColour_;
    Rect frame_;
    bool placed_ = false;
    bool visible_ = false;
    std::unique_ptr<HostViewPane> content_;
    HostViewPane* header_ = nullptr;
    HostViewPane* body_ = nullptr;
    HostViewPane* focus_ = nullptr;
    HostViewPane* capture_ = nullptr;
    HostViewPane* dragTarget_ = nullptr;
    int dispatching_ = 0;
    // A close asked for while an event was being handled; done once it has been.
    bool closePending_ = false;
    std::vector<std::shared_ptr<void>> deferred_;
    // The receiver the host's own Edit menu bindings are made under.
    char editReceiver_ = 0;
};

}  // namespace vel
