#pragma once

#include <QMainWindow>

namespace vel::qt {

class HelpWindow;
class LaunchPadBar;
class MenuBarSync;
class QtFrontEnd;
class Workspace;

// The suite's main window: the menu bar, the launch pad under it and the workspace
// where the windows live. Closing it ends the session.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(QtFrontEnd& front);
    ~MainWindow() override;

    Workspace& GetWorkspace() const { return *workspace_; }
    MenuBarSync& Menus() const { return *menus_; }
    LaunchPadBar& Pad() const { return *pad_; }
    // The help window, made when a page is first shown; null until then.
    HelpWindow* Help() const { return help_; }
    void ShowHelp(const QString& path);

    // Binds the host menu items the desktop itself serves: Exit, and the Window
    // menu's arrangements; and F1, the help of the window in front. Done once the
    // host's menus exist.
    void BindDesktopItems();
    // The first start's frame: most of the screen, centred.
    void PlaceFirst();
    // The frame the user left the window in, from the preference store, kept on the
    // screen; the first start's frame when none is stored.
    void RestoreFrame();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SaveFrame();

    QtFrontEnd& front_;
    Workspace* workspace_;
    MenuBarSync* menus_;
    LaunchPadBar* pad_;
    HelpWindow* help_ = nullptr;
};

}  // namespace vel::qt
