#pragma once

#include <QDialog>

#include <velcore/HostLayoutDialog.h>

namespace vel::qt {

class LayoutPageWidget;
class PictureBook;

// A layout dialog (the print dialogs) as a QDialog of its window template's size:
// the layout's controls as native widgets, the items the plug-in draws painted
// under them through a port, and the user's actions handed to the model.
class LayoutDialogWindow : public QDialog {
public:
    LayoutDialogWindow(HostLayoutDialog& dialog, PictureBook& pictures, QWidget* parent = nullptr);
    ~LayoutDialogWindow() override;

    LayoutPageWidget& PageWidget() const { return *page_; }
    HostLayoutDialog& Model() const { return dialog_; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Changed();
    void ItemMouse(QMouseEvent* event, HostEvent::Kind kind);

    HostLayoutDialog& dialog_;
    PictureBook& pictures_;
    LayoutPageWidget* page_;
};

}  // namespace vel::qt
