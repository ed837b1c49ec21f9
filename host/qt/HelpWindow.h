#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace vel::qt {

// The help pages: a window of its own beside the main window, with back, forward and
// home (the folder's index page), following the links between the pages. One is
// made and reused for every page asked for.
class HelpWindow : public QWidget {
public:
    static constexpr const char* kTitle = "Velcore Help";

    explicit HelpWindow(QWidget* parent);

    // Shows the page at path and brings the window to the front.
    void ShowPage(const QString& path);

    // The page shown ("" before the first), its title and its text as a user reads it.
    QString PagePath() const;
    QString PageTitle() const;
    QString PageText() const;

private:
    QTextBrowser* browser_;
};

}  // namespace vel::qt
