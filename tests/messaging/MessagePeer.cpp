// A second program for the messaging tests: registers a window and answers what it
// gets, one line on stdout per message.
//
//   message_peer CLASS [TITLE]
//
// The message folder comes from the environment (VELCORE_MESSAGE_DIR). Commands:
// 1 answers twice its parameter; 2 posts command 3 back to the window in the
// parameter's low word, carrying the blocks it got; 8 stalls for parameter
// milliseconds; 9 quits. The peer also quits after 30 s without a message.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "velcore/Messaging.h"
#include "velcore/runtime/MessageLayer.h"

namespace {

bool quit = false;

void Report(const vel::WindowMessage& message) {
    std::string line = "got " + std::to_string(message.Command()) + " " +
                       std::to_string(message.Param()) + " blocks";
    for (size_t i = 1; i <= message.BlockCount(); ++i) {
        const auto block = message.GlobalLock(vel::WindowMessage::BlockHandle(i));
        line.append(" ").append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int32_t Handle(vel::WindowMessage& message) {
    Report(message);
    switch (message.Command()) {
        case 1:
            return message.Param() * 2;
        case 2: {
            vel::WindowMessage back(3, int32_t(::getpid()));
            for (size_t i = 1; i <= message.BlockCount(); ++i) {
                const auto block = message.GlobalLock(vel::WindowMessage::BlockHandle(i));
                const auto handle = back.GlobalAlloc(block.size());
                std::copy(block.begin(), block.end(), back.GlobalLock(handle).begin());
            }
            return vel::PostMessage(message.ParamLow(), std::move(back)) ? 1 : 0;
        }
        case 8:
            std::this_thread::sleep_for(std::chrono::milliseconds(message.Param()));
            return 0;
        case 9:
            quit = true;
            return 0;
        default:
            return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: message_peer CLASS [TITLE]\n");
        return 2;
    }
    const vel::MessageLayer messages;
    const vel::WindowHandle window =
        vel::RegisterWindowClass(argv[1], argc > 2 ? argv[2] : "", &Handle);
    if (window == 0) {
        std::printf("failed\n");
        return 1;
    }
    std::printf("ready %u\n", unsigned(window));
    std::fflush(stdout);
    while (!quit) {
        pollfd ready{vel::MessageDescriptor(), POLLIN, 0};
        if (::poll(&ready, 1, 30000) <= 0) {
            return 3;
        }
        vel::PollMessages();
    }
    return 0;
}
