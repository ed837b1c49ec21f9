#pragma once

#include <QPoint>
#include <memory>

#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include <velcore/FrontEnd.h>

#include "PictureBook.h"
#include "SoundPlayer.h"

namespace vel::qt {

class MainWindow;
class QtDialogs;
class QtPrinter;
class TextOverlay;

// The desktop behind the host's front-end interface: windows in the main window's
// workspace, native editors over the edit fields, popup menus, drags between
// windows, the clipboard, sounds, the cursor, and the core's timers and posted work
// on the Qt event loop.
//
// It exists before the main window (the host environment owns it and talks to it
// while it starts); until Attach, what concerns widgets waits for the window.
class QtFrontEnd : public FrontEnd {
public:
    QtFrontEnd();
    ~QtFrontEnd() override;
    void CloseWindows() override;

    // The main window that shows the desktop; null detaches it (it is going).
    // Takes the main window; the front end, and with it the window, lives as long as
    // the host environment that owns it, and goes before the services it reaches.
    void Attach(std::unique_ptr<MainWindow> window);
    MainWindow* Window() const { return window_.get(); }
    PictureBook& Pictures() { return pictures_; }
    // Printing runs its dialogs (print, setup, preview) among these; until then the
    // front end has no printer.
    void UseDialogs(QtDialogs& dialogs);
    // No sounds or beeps reach the speaker (scripted runs); they are still counted.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    int Beeps() const { return beeps_; }
    int SoundsPlayed() const { return sounds_; }

    // After a piece of user input went to the core: deferred deletions, and the
    // posted work and timers that fell due.
    void AfterInput();
    // Runs what is due now (posted commands, timers) and asks to be woken for the
    // next timer.
    void RunNow();

    // The user's click or focus brought the window forward: the core selects it,
    // once the window has its place in the desktop's order (a window being shown
    // has not yet). False when it had not.
    static bool SelectShown(ViewKey key);
    // The user activated a window of the desktop (a note).
    void DesktopWindowActivated(ViewKey key);

    // The texts the window's native editors show, for a script's "visible text".
    std::vector<std::string> OverlayTexts(ViewKey key) const;

    // ---- The drag in progress, carried by the widget that took the press ----
    bool Dragging() const;
    void DragMoved(QPoint globalPoint, Qt::KeyboardModifiers modifiers);
    void DragReleased(QPoint globalPoint, Qt::KeyboardModifiers modifiers);
    void DragCancelled();

    // ---- FrontEnd ----
    void ViewShown(HostView& view) override;
    void ViewHidden(HostView& view) override;
    void ViewDestroyed(ViewKey key) override;
    void ViewFrameChanged(HostView& view) override;
    void ViewTitleChanged(HostView& view) override;
    void ViewFrameColourChanged(HostView& view) override;
    void ViewInvalidated(HostView& view, Rect area) override;
    void ViewOrderChanged() override;
    void FocusChanged(HostView& view) override;
    WindowPlacement Placement(const HostView& view) const override;
    void MenusChanged() override;
    void LaunchPadChanged() override;
    void CursorChanged(CursorKind cursor) override;
    void TextFieldOpened(HostEditField& field) override;
    void TextFieldChanged(HostEditField& field) override;
    void TextFieldClosed(HostEditField& field) override;
    int RunPopupMenu(HostPopupMenu& popup, HostView& view, Point at) override;
    void StartDrag(DragSession& session) override;
    void ClipboardChanged(std::string_view text) override;
    void Beep() override;
    void PlaySound(ResourceBytes wave) override;
    void ShowHelp(const std::string& path) override;
    void RequestRun(uint64_t dueAt) override;
    HostPrinter& Printer() override;
    int16_t ColourLevel() const override;
    HostFont::Metrics MeasureFont(const HostFont& font) const override;
    int16_t MeasureText(const HostFont& font, std::string_view text) const override;

private:
    void SystemClipboardChanged();
    void DragOverView(ViewKey key, QPoint globalPoint, Qt::KeyboardModifiers modifiers);
    void LeaveDragTarget();
    // The overlays of the window show their fields' state again.
    void SyncOverlays(ViewKey key);
    // The overlays of the window follow its focus.
    void FollowFocus(HostView& view);

    std::unique_ptr<MainWindow> window_;
    PictureBook pictures_;
    std::unique_ptr<QtPrinter> printer_;
    SoundPlayer player_;
    std::map<HostEditField*, TextOverlay*> overlays_;
    QTimer runTimer_;
    // Messages from the suite's other programs (the alarm notifier).
    std::unique_ptr<QSocketNotifier> messages_;
    QMetaObject::Connection clipboardWatch_;
    ViewKey dragTarget_ = 0;
    bool settingClipboard_ = false;
    bool busy_ = false;
    bool quiet_ = false;
    int beeps_ = 0;
    int sounds_ = 0;
};

}  // namespace vel::qt
