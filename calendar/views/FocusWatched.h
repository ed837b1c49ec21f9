#pragma once

#include <functional>

namespace cal {

// An edit field or text editor that tells its owner when it gains or loses the
// keyboard focus, whichever way the focus moved (a click, Tab, the desktop's own
// editor taking it): the Event Window applies a field as the focus leaves it.
template <typename Field>
class FocusWatched : public Field {
public:
    using Field::Field;

    std::function<void(bool focused)> onFocus;

    void FocusChanged(bool focused) override {
        Field::FocusChanged(focused);
        if (onFocus) {
            onFocus(focused);
        }
    }
};

}  // namespace cal
