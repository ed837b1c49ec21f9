/*
 * Registers a window under the link's class name, decodes what arrives there and lets a test
 * collect it. The window's callback passes messages to Keep, which builds an entry, turns a
 * decoding error into a test failure and appends the entry to received_. Take polls first, so that
 * posted messages reach the callback, and then empties the list, so a test sees what came since
 * its last call.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <velcore/AlarmRecord.h>
#include <velcore/Messaging.h>
#include <velcore/WindowMessage.h>

#include "core/NotifierLink.h"

namespace cal::test {

// A window of class "NOTIFY" in this program, standing in for velcore-notify.
class FakeNotifier {
public:
    struct Received {
        uint16_t command = 0;
        int32_t param = 0;
        std::optional<vel::AlarmRecord> record;  // for 1000 and 1001
        std::vector<vel::AlarmRecord::Exception> exceptions;
    };

    FakeNotifier() {
        window_ = vel::RegisterWindowClass(NotifierLink::kClassName, "Fake notifier",
                                           [this](vel::WindowMessage& message) {
                                               Keep(message);
                                               return 1;
                                           });
    }
    ~FakeNotifier() { vel::DestroyWindow(window_); }
    FakeNotifier(const FakeNotifier&) = delete;
    FakeNotifier& operator=(const FakeNotifier&) = delete;

    vel::WindowHandle Window() const { return window_; }
    // Delivers what has been posted here and hands it over, in order of posting.
    std::vector<Received> Take() {
        vel::PollMessages();
        // Moving the vector out leaves received_ empty, so the next call starts afresh.
        return std::move(received_);
    }
    // The commands alone.
    std::vector<uint16_t> TakeCommands() {
        std::vector<uint16_t> commands;
        for (const Received& received : Take()) {
            commands.push_back(received.command);
        }
        return commands;
    }

private:
    void Keep(const vel::WindowMessage& message) {
        Received received;
        received.command = message.Command();
        received.param = message.Param();
        std::string error;
        if (message.Command() == vel::AlarmRecord::kSetAlarm) {
            received.record = vel::AlarmRecord::FromMessage(message, vel::AlarmRecord::Use::kSet,
                                                            error, &received.exceptions);
        } else if (message.Command() == vel::AlarmRecord::kRemoveAlarm) {
            received.record =
                vel::AlarmRecord::FromMessage(message, vel::AlarmRecord::Use::kRemove, error);
        }
        // For other commands error is still empty here, so they pass and are kept with command and
        // param but no record.
        EXPECT_TRUE(error.empty()) << error;
        received_.push_back(std::move(received));
    }

    vel::WindowHandle window_ = 0;
    std::vector<Received> received_;
};

}  // namespace cal::test
