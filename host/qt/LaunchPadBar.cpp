/*
 * Mirrors the host's launch pad as a tool bar of native buttons. Sync compares the pad's pairs of
 * module and up picture with those of the last build, rebuilds the bar only when they differ, and
 * then refreshes the enabled states. The same pair leads a click back to the host's button, which
 * is pressed before the front end does its after-input work.
 */
#include "LaunchPadBar.h"

#include <velcore/FrontEnd.h>
#include <velcore/HostApp.h>
#include <velcore/runtime/HostEnvironment.h>

#include "LaunchButtonWidget.h"
#include "PictureBook.h"
#include "QtFrontEnd.h"

namespace vel::qt {
namespace {

// The name of the plug-in a button belongs to, for its tool tip.
std::string TitleOf(const ResourceModule* module) {
    // When no loaded app has this module the title is empty, and so is the tool tip.
    for (HostApp* app : HostEnvironment::Current().Loader().Apps()) {
        if (app->Module() == module) {
            return app->AppTitle(0);
        }
    }
    return {};
}

}  // namespace

LaunchPadBar::LaunchPadBar(PictureBook& pictures, QWidget* parent)
    : QToolBar("Launch Pad", parent), pictures_(pictures) {
    setObjectName("launchPad");
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(25, 25));
    setContentsMargins(4, 2, 4, 2);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void LaunchPadBar::Sync() {
    std::vector<std::pair<const ResourceModule*, uint16_t>> shape;
    for (const auto& button : TheLaunchPad().Buttons()) {
        shape.emplace_back(button->Module(), button->UpPicture());
    }
    // Order counts in the comparison, so two swapped buttons also rebuild the bar, while a button
    // that merely became bound or unbound keeps its widget.
    if (shape != shape_) {
        shape_ = std::move(shape);
        Rebuild();
    }
    for (LaunchButtonWidget* widget : buttons_) {
        const LaunchButton* button =
            TheLaunchPad().FindButton(widget->Module(), widget->UpPicture());
        widget->setEnabled(button != nullptr && button->IsBound());
    }
}

void LaunchPadBar::Rebuild() {
    clear();
    buttons_.clear();
    const ResourceModule* previous = nullptr;
    for (const auto& button : TheLaunchPad().Buttons()) {
        // Null marks the first button, which gets no gap before it: modules A, A, B give one
        // separator, between the second A and B.
        if (previous != nullptr && button->Module() != previous) {
            addSeparator();
        }
        previous = button->Module();
        auto* widget = new LaunchButtonWidget(
            button->Module(), button->UpPicture(),
            pictures_.PicturePixmap(button->Module(), button->UpPicture()),
            pictures_.PicturePixmap(button->Module(), button->DownPicture()),
            pictures_.PicturePixmap(button->Module(), button->DisabledPicture()), this);
        widget->setToolTip(QString::fromStdString(TitleOf(button->Module())));
        connect(widget, &QAbstractButton::clicked, this, [this, widget] { Pressed(*widget); });
        addWidget(widget);
        buttons_.push_back(widget);
    }
}

void LaunchPadBar::Pressed(const LaunchButtonWidget& widget) {
    // Looked up again: the plug-in may have replaced its buttons meanwhile.
    if (LaunchButton* button = TheLaunchPad().FindButton(widget.Module(), widget.UpPicture())) {
        button->Press();
    }
    if (auto* front = dynamic_cast<QtFrontEnd*>(&TheFrontEnd())) {
        front->AfterInput();
    }
}

}  // namespace vel::qt
