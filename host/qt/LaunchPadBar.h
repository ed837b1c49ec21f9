#pragma once

#include <QToolBar>

#include <vector>

#include <velcore/LaunchPad.h>

namespace vel::qt {

class LaunchButtonWidget;
class PictureBook;

// The launch pad: a tool bar with the plug-ins' launch buttons in the order they
// were added, a gap between plug-ins. A press goes to the host's button.
class LaunchPadBar : public QToolBar {
public:
    LaunchPadBar(PictureBook& pictures, QWidget* parent = nullptr);

    // Follows TheLaunchPad(): rebuilt when buttons came or went, enabled states
    // updated otherwise.
    void Sync();
    const std::vector<LaunchButtonWidget*>& Buttons() const { return buttons_; }

private:
    void Rebuild();
    void Pressed(const LaunchButtonWidget& widget);

    PictureBook& pictures_;
    std::vector<LaunchButtonWidget*> buttons_;
    std::vector<std::pair<const ResourceModule*, uint16_t>> shape_;
};

}  // namespace vel::qt
