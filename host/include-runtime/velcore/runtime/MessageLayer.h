#pragma once

#include <memory>

#include "velcore/Export.h"

namespace vel {

namespace messaging {
class MessageBus;
}

// The message layer of one program: its windows with their sockets, and its
// connections to other programs' windows. It lives as long as this object, and the
// functions of Messaging.h work through it meanwhile; without one they do nothing
// and say so on the diagnostic output. The host environment owns the host's; any
// other program (the notifier, a test's peer) makes its own in main.
class VEL_EXPORT MessageLayer {
public:
    MessageLayer();
    // Closes the program's windows and removes their sockets.
    ~MessageLayer();
    MessageLayer(const MessageLayer&) = delete;
    MessageLayer& operator=(const MessageLayer&) = delete;

private:
    std::unique_ptr<messaging::MessageBus> bus_;
};

}  // namespace vel
