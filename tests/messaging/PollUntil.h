#pragma once

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "velcore/Messaging.h"

namespace vel::test {

// Polls this program's messages until done() holds or waitMs passed. Inline, so
// that each test reaches the message layer it links.
inline bool PollMessagesUntil(const std::function<bool()>& done, int waitMs = 3000) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd ready{MessageDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, int(std::min<long>(left, 50)));
        PollMessages();
    }
    return true;
}

}  // namespace vel::test
