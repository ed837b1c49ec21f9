/*
 * Queues commands and tasks and runs them later in the order they were posted. Posting asks the
 * front end for a run; RunPosted then takes the entries one at a time, calls each through Guarded
 * so that a failure is reported and the loop goes on, and flushes the desktop's deferred work
 * after each. A command without a target is offered to the apps in turn until one handles it.
 */
#include "velcore/HostCommandQueue.h"

#include <span>

#include "velcore/ErrorFrame.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

HostCommandQueue& TheCommandQueue() {
    return HostServices::Current().Commands();
}

void PostCommand(int16_t command, std::vector<uint8_t> data, HostApp* target) {
    TheCommandQueue().Post(command, std::move(data), target);
}

void HostCommandQueue::Post(int16_t command, std::vector<uint8_t> data, HostApp* target) {
    queue_.push_back({command, std::move(data), target, nullptr});
    TheFrontEnd().RequestRun(0);
}

void HostCommandQueue::PostTask(std::function<void()> task) {
    queue_.push_back({0, {}, nullptr, std::move(task)});
    TheFrontEnd().RequestRun(0);
}

int HostCommandQueue::RunPosted() {
    // Only what waits now; a command posted by a handler waits for the next run.
    size_t count = queue_.size();
    int delivered = 0;
    // The queue is tested as well as the count, since a handler may call DropFor and leave fewer
    // entries than were counted.
    while (count-- > 0 && !queue_.empty()) {
        Posted posted = std::move(queue_.front());
        queue_.pop_front();
        if (posted.task) {
            if (Guarded(nullptr, posted.task)) {
                ReportError();
            }
            ++delivered;
            TheDesktop().FlushDeferred();
            continue;
        }
        std::vector<HostApp*> apps;
        if (posted.target != nullptr) {
            apps.push_back(posted.target);
        } else {
            apps = HostServices::Current().Apps();
        }
        for (HostApp* app : apps) {
            int16_t handled = 0;
            if (Guarded(app->Instance(), [&] {
                    handled = app->HandleCommand(posted.command, std::span(posted.data), nullptr);
                })) {
                ReportError();
            }
            // An app whose handler fails leaves handled at 0, so the next one still gets the
            // command.
            if (handled != 0) {
                break;
            }
        }
        ++delivered;
        TheDesktop().FlushDeferred();
    }
    return delivered;
}

// The queue holds bare pointers, so this has to run before the app is destroyed.
void HostCommandQueue::DropFor(const HostApp& app) {
    std::erase_if(queue_, [&app](const Posted& posted) { return posted.target == &app; });
}

}  // namespace vel
