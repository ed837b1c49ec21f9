#pragma once

class QWidget;

namespace vel::qt {

// A dialog of the host's own whose controls scripts name by number (set N, press N,
// expect control N), as they name a layout dialog's.
class NumberedControls {
public:
    virtual ~NumberedControls() = default;
    // The control with that number; null when there is none.
    virtual QWidget* Control(int number) const = 0;
};

}  // namespace vel::qt
