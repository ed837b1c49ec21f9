#include "WindowFrame.h"

namespace vel::qt {

bool WindowFrame::HoldsGlobal(QPoint globalPoint) const {
    const QWidget& widget = Widget();
    if (!widget.isVisible()) {
        return false;
    }
    return widget.rect().contains(widget.mapFromGlobal(globalPoint));
}

}  // namespace vel::qt
