#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <velcore/ResourceModule.h>

namespace vel::qt {

// One launch button, drawn from its three pictures: up, pressed (while held down)
// and disabled (while nothing is bound to it).
class LaunchButtonWidget : public QAbstractButton {
public:
    LaunchButtonWidget(const ResourceModule* module, uint16_t up, QPixmap upPicture,
                       QPixmap downPicture, QPixmap disabledPicture, QWidget* parent = nullptr);

    const ResourceModule* Module() const { return module_; }
    uint16_t UpPicture() const { return up_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const ResourceModule* module_;
    uint16_t up_;
    QPixmap upPicture_, downPicture_, disabledPicture_;
    bool hovered_ = false;
};

}  // namespace vel::qt
