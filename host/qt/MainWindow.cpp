/*
 * Puts the host's desktop into one main window: a workspace in the centre, a menu bar kept by
 * MenuBarSync, the launch pad as a tool bar, and a help window made when first needed.
 * BindDesktopItems looks items up by caption, so the host's menus must be filled before it runs.
 * The frame is written to the preferences on closing, and RestoreFrame reads it back, falling back
 * to PlaceFirst when the entry is unusable.
 */
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>

#include <algorithm>

#include <velcore/HostMenus.h>
#include <velcore/HostShell.h>
#include <velcore/runtime/HostEnvironment.h>
#include <velcore/runtime/HostHelp.h>

#include "HelpWindow.h"
#include "LaunchPadBar.h"
#include "MenuBarSync.h"
#include "QtFrontEnd.h"
#include "Workspace.h"

namespace vel::qt {
namespace {

constexpr const char* kSection = "General";
constexpr const char* kFrameKey = "Main Window";
// A first start takes this share of the screen, centred.
constexpr double kFirstShare = 0.8;
constexpr QSize kSmallest(480, 360);

QRect AvailableArea(QPoint near) {
    QScreen* screen = QGuiApplication::screenAt(near);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // Without any screen a fixed area stands in, so callers always get one to place a window in.
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The position of the item a user reads as caption; 0 when the menu lacks it.
int PositionOf(uint16_t menuId, std::string_view caption) {
    const HostMenus::Menu* menu = TheMenus().FindMenu(menuId);
    if (menu == nullptr) {
        return 0;
    }
    // Separators never match but still count: in Open, separator, Exit the last item has position
    // 3.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (!menu->items[i].separator && PlainCaption(menu->items[i].caption) == caption) {
            return int(i) + 1;
        }
    }
    return 0;
}

}  // namespace

MainWindow::MainWindow(QtFrontEnd& front) : front_(front) {
    setWindowTitle("Velcore");
    setObjectName("mainWindow");
    workspace_ = new Workspace(front_, this);
    setCentralWidget(workspace_);
    menus_ = new MenuBarSync(*menuBar());
    pad_ = new LaunchPadBar(front_.Pictures(), this);
    addToolBar(Qt::TopToolBarArea, pad_);
    setMinimumSize(kSmallest);
}

MainWindow::~MainWindow() {
    // The bound menu actions capture this window, so they must leave the menus along with it.
    TheMenus().UnbindReceiver(this);
}

void MainWindow::BindDesktopItems() {
    auto bind = [this](uint16_t menu, std::string_view caption, std::function<void()> action) {
        const int position = PositionOf(menu, caption);
        // An item that is already bound keeps its receiver; the window fills in only what is
        // unbound.
        if (position == 0 || TheMenus().IsMenuItemBound(menu, position)) {
            return;
        }
        TheMenus().BindMenuItem(
            menu, position, this, [action](int32_t) { action(); }, 0);
    };
    bind(HostMenus::kFileMenu, "Exit", [this] { close(); });
    bind(HostMenus::kWindowMenu, "Cascade", [this] { workspace_->CascadeWindows(); });
    bind(HostMenus::kWindowMenu, "Tile", [this] { workspace_->TileWindows(); });
    // F1 is no menu item's: which page it opens depends on the window in front. It
    // works in the help window too, and not while a dialog holds the desktop.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::ApplicationShortcut);
    connect(help, &QAction::triggered, this, [this] {
        HostEnvironment::Current().Help().ShowContextHelp();
        front_.AfterInput();
    });
    addAction(help);
}

void MainWindow::ShowHelp(const QString& path) {
    if (help_ == nullptr) {
        help_ = new HelpWindow(this);
    }
    help_->ShowPage(path);
}

void MainWindow::PlaceFirst() {
    const QRect area = AvailableArea(QPoint(0, 0));
    // An area of 1920 by 1080 gives 1536 by 864. One of 500 by 400 gives 400 by 320, which is
    // raised to 480 by 360.
    const QSize size = QSize(int(area.width() * kFirstShare), int(area.height() * kFirstShare))
                           .expandedTo(kSmallest)
                           .boundedTo(area.size());
    resize(size);
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void MainWindow::RestoreFrame() {
    const std::string stored =
        HostEnvironment::Current().Prefs().ReadProfileString(kSection, kFrameKey, "");
    const QStringList parts = QString::fromStdString(stored).split(' ', Qt::SkipEmptyParts);
    // The flags start out false, so an empty entry, a wrong number of parts or a part that is no
    // number all lead to PlaceFirst, as does a frame below the smallest size.
    bool ok[4] = {};
    const QRect frame = parts.size() == 4 ? QRect(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]),
                                                  parts[2].toInt(&ok[2]), parts[3].toInt(&ok[3]))
                                          : QRect();
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || frame.width() < kSmallest.width() ||
        frame.height() < kSmallest.height()) {
        PlaceFirst();
        return;
    }
    // The screen may have changed since: the window comes back whole onto the one
    // nearest its old place.
    const QRect area = AvailableArea(frame.center());
    const QSize size = frame.size().boundedTo(area.size());
    QPoint place = frame.topLeft();
    // The last allowed place puts the window's right edge on the area's. With an area from 0 to
    // 1919 and a width of 800 that is 1120, so a stored 1500 becomes 1120. Bounding the size first
    // keeps the upper limit from falling below the lower one, which std::clamp requires.
    place.setX(std::clamp(place.x(), area.left(), area.right() + 1 - size.width()));
    place.setY(std::clamp(place.y(), area.top(), area.bottom() + 1 - size.height()));
    resize(size);
    move(place);
}

// The order x, y, width, height and the blanks between them are what RestoreFrame expects.
void MainWindow::SaveFrame() {
    const QRect frame = geometry();
    const QString text =
        QString("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    HostEnvironment::Current().Prefs().WritePrefString(kSection, kFrameKey, text.toStdString());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    SaveFrame();
    event->accept();
    // Ends the event loop explicitly, so another window that is still open does not keep the
    // program running.
    QApplication::quit();
}

}  // namespace vel::qt
