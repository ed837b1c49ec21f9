#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostCursor.h"
#include "velcore/HostFont.h"
#include "velcore/WindowPlacement.h"
#include "velcore/HostView.h"
#include "velcore/ResourceModule.h"

namespace vel {

class DragSession;
class HostEditField;
class HostPrinter;
class HostPopupMenu;

// Everything the host core asks of a desktop front end. The core tells it what
// changed; the front end shows it, and sends the user's input back through the core's
// entry points: HostDesktop::Deliver and Paint (by ViewKey, so input for a window
// that has gone is dropped), HostDesktop::Select (a click on an inactive window),
// HostView::RequestClose (the close box), SetWindowFrame (the user moved or sized a
// window), TheMenus().ChooseMenuItem, LaunchButton::Press, HostEditField::UserEdited,
// EndDrag, and HostEnvironment::RunPending when a wake-up falls due.
//
// A view passed by reference is alive for the call only; front ends keep its Key.
// The headless front end (HeadlessFrontEnd) is the default of HostEnvironment; the
// Qt front end implements this with QWidgets.
class VEL_EXPORT FrontEnd {
public:
    virtual ~FrontEnd();

    // The host's end, once every document has closed and before the services go: a
    // front end closes its own windows here, while they can still reach the services.
    virtual void CloseWindows() {}

    // ---- Windows ----
    virtual void ViewShown(HostView& view) = 0;
    virtual void ViewHidden(HostView& view) = 0;
    // The window is being destroyed; nothing of it may be used any more.
    virtual void ViewDestroyed(ViewKey key) = 0;
    virtual void ViewFrameChanged(HostView& view) = 0;
    virtual void ViewTitleChanged(HostView& view) = 0;
    // The window's frame colour changed (view.FrameColour()).
    virtual void ViewFrameColourChanged(HostView& view) = 0;
    // area (window coordinates) must be painted again (HostDesktop::Paint).
    virtual void ViewInvalidated(HostView& view, Rect area) = 0;
    // The order of the windows or the active one changed (TheDesktop().Views()).
    virtual void ViewOrderChanged() = 0;
    // The window's focused pane changed (view.Focus()).
    virtual void FocusChanged(HostView& view) = 0;
    // Where the window may go now: the visible workspace and the frame drawn around
    // its windows, or for a desktop window the screen and the suite's main window.
    // The default has neither, and windows keep the frames they have.
    virtual WindowPlacement Placement(const HostView& view) const;

    // ---- Menus, launch pad, pointer ----
    virtual void MenusChanged() = 0;
    virtual void LaunchPadChanged() = 0;
    virtual void CursorChanged(CursorKind cursor) = 0;

    // ---- Native text editing over the models ----
    // An edit field or text editor (field.IsMultiLine()) came, changed its text,
    // selection, frame, font or colours from the core's side, or goes. The front end
    // shows a native editor over field.Frame() and reports the user's edits with
    // HostEditField::UserEdited, and the keys the model handles (Enter, Escape, Tab,
    // character 30) as key events.
    virtual void TextFieldOpened(HostEditField& field) = 0;
    virtual void TextFieldChanged(HostEditField& field) = 0;
    virtual void TextFieldClosed(HostEditField& field) = 0;

    // ---- Popup menus ----
    // Shows the popup's items at a point of the window and returns the item chosen
    // (from 1), 0 when none.
    virtual int RunPopupMenu(HostPopupMenu& popup, HostView& view, Point at) = 0;

    // ---- Drag and drop ----
    // A drag of records began: the front end runs it (drag events to the windows
    // under the pointer with event.drag = &session, then EndDrag). It may return at
    // once and carry the drag on from its event loop.
    virtual void StartDrag(DragSession& session) = 0;

    // ---- Desktop clipboard ----
    // The host's clipboard changed; text is what other programs get.
    virtual void ClipboardChanged(std::string_view text) = 0;

    // ---- Sound ----
    virtual void Beep() = 0;
    // A complete RIFF WAVE file; played without waiting, silently when no audio
    // device is there.
    virtual void PlaySound(ResourceBytes wave) = 0;

    // ---- Help ----
    // Shows the help page at path, an HTML file that exists, in the help window.
    virtual void ShowHelp(const std::string& path) = 0;

    // ---- Timers and posted work ----
    // Call HostEnvironment::RunPending when GetMilliseconds() reaches dueAt (0: as
    // soon as the current event has been handled). A later request replaces an
    // earlier one only when it is sooner.
    virtual void RequestRun(uint64_t dueAt) = 0;

    // ---- Printing ----
    // The printer jobs print on. The default has none (IsAvailable is false).
    virtual HostPrinter& Printer();

    // ---- Display and measuring ----
    // The screen's colour resolution in bits per pixel (1, 4, 8, 24).
    virtual int16_t ColourLevel() const = 0;
    virtual HostFont::Metrics MeasureFont(const HostFont& font) const = 0;
    virtual int16_t MeasureText(const HostFont& font, std::string_view text) const = 0;
};

VEL_EXPORT FrontEnd& TheFrontEnd();

}  // namespace vel
