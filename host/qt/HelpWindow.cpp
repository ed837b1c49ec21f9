/*
 * Shows local HTML pages in a text browser under a small toolbar. The browser holds the only
 * state, its current source and history: the toolbar's actions drive it, its signals switch Back
 * and Forward on and off, and the page queries read from it.
 */
#include "HelpWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace vel::qt {
namespace {

constexpr QSize kDefaultSize(560, 620);
constexpr const char* kIndexPage = "index.html";

}  // namespace

// Qt::Window makes it a top-level window even with a parent, which still owns it and deletes it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("helpWindow");
    setWindowTitle(kTitle);
    browser_ = new QTextBrowser(this);
    // Links that are not local pages go to the desktop's own browser.
    browser_->setOpenExternalLinks(true);
    auto* tools = new QToolBar(this);
    tools->setIconSize(QSize(16, 16));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
    QAction* forward =
        tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
    QAction* home = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), "Contents");
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // There is no history yet; the browser's signals enable these once there is.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Home is the index of the folder the pages came from.
    connect(home, &QAction::triggered, this, [this] {
        // From /help/en/keys.html this leads to /help/en/index.html. Before the first page the
        // path is empty and nothing happens.
        const QFileInfo shown(PagePath());
        if (!shown.filePath().isEmpty()) {
            browser_->setSource(QUrl::fromLocalFile(shown.dir().filePath(kIndexPage)));
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(browser_);
    resize(kDefaultSize);
}

void HelpWindow::ShowPage(const QString& path) {
    const QUrl url = QUrl::fromLocalFile(path);
    // The page already shown is read again from disk, so changes to the file appear.
    if (browser_->source() == url) {
        browser_->reload();
    } else {
        browser_->setSource(url);
    }
    show();
    // show does nothing for a window already visible behind others, so it is also raised and
    // activated.
    raise();
    activateWindow();
}

// A link's #fragment is not part of the path; a source that is not a local file gives "".
QString HelpWindow::PagePath() const {
    return browser_->source().toLocalFile();
}

QString HelpWindow::PageTitle() const {
    return browser_->documentTitle();
}

QString HelpWindow::PageText() const {
    return browser_->toPlainText();
}

}  // namespace vel::qt
