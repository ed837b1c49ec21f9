#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>

#include <velcore/HostMenus.h>
#include <velcore/HostShell.h>
#include <velcore/runtime/HostEnvironment.h>

#include "LaunchPadBar.h"
#include "MenuBarSync.h"
#include "QtFrontEnd.h"
#include "Workspace.h"

namespace vel::qt {
namespace {

constexpr const char* kSection = "General";
constexpr const char* kFrameKey = "Main Window";
constexpr QSize kDefaultSize(820, 600);

// The position of the item a user reads as caption; 0 when the menu lacks it.
int PositionOf(uint16_t menuId, std::string_view caption) {
    const HostMenus::Menu* menu = TheMenus().FindMenu(menuId);
    if (menu == nullptr) {
        return 0;
    }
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
    resize(kDefaultSize);
}

MainWindow::~MainWindow() {
    TheMenus().UnbindReceiver(this);
}

void MainWindow::BindDesktopItems() {
    auto bind = [this](uint16_t menu, std::string_view caption, std::function<void()> action) {
        const int position = PositionOf(menu, caption);
        if (position == 0 || TheMenus().IsMenuItemBound(menu, position)) {
            return;
        }
        TheMenus().BindMenuItem(
            menu, position, this, [action](int32_t) { action(); }, 0);
    };
    bind(HostMenus::kFileMenu, "Exit", [this] { close(); });
    bind(HostMenus::kWindowMenu, "Cascade", [this] { workspace_->CascadeWindows(); });
    bind(HostMenus::kWindowMenu, "Tile", [this] { workspace_->TileWindows(); });
}

void MainWindow::RestoreFrame() {
    const std::string stored =
        HostEnvironment::Current().Prefs().ReadProfileString(kSection, kFrameKey, "");
    const QStringList parts = QString::fromStdString(stored).split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 4) {
        return;
    }
    bool ok[4] = {};
    const QRect frame(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]),
                      parts[3].toInt(&ok[3]));
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || frame.width() < 200 || frame.height() < 150) {
        return;
    }
    resize(frame.size());
    move(frame.topLeft());
}

void MainWindow::SaveFrame() {
    const QRect frame = geometry();
    const QString text =
        QString("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    HostEnvironment::Current().Prefs().WritePrefString(kSection, kFrameKey, text.toStdString());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    SaveFrame();
    event->accept();
    QApplication::quit();
}

}  // namespace vel::qt
