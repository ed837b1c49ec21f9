#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "velcore/Export.h"

namespace vel {

class HostApp;

// Commands posted to the host's main window: they wait in order and reach the
// applications' HandleCommand later, from the event loop, never inside the call that
// posted them. A command for every application goes to each in load order until one
// handles it (returns nonzero).
class VEL_EXPORT HostCommandQueue {
public:
    void Post(int16_t command, std::vector<uint8_t> data = {}, HostApp* target = nullptr);
    // Work of the host's own that waits its turn the same way (a message that must not
    // interrupt the drawing in which its cause was found).
    void PostTask(std::function<void()> task);
    // Delivers the commands waiting now; commands posted meanwhile wait for the next
    // run. Returns how many were delivered.
    int RunPosted();
    size_t Waiting() const { return queue_.size(); }
    // Forgets the commands for an application that goes away.
    void DropFor(const HostApp& app);

private:
    struct Posted {
        int16_t command;
        std::vector<uint8_t> data;
        HostApp* target;
        std::function<void()> task;  // set for a task, instead of a command
    };
    std::deque<Posted> queue_;
};

VEL_EXPORT HostCommandQueue& TheCommandQueue();
// Post by the name the plug-ins call.
VEL_EXPORT void PostCommand(int16_t command, std::vector<uint8_t> data = {},
                            HostApp* target = nullptr);

}  // namespace vel
