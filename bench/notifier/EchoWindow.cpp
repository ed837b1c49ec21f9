// The peer of the notifier's benchmark: a window of the message layer that answers
// every message at once with AlarmRecord::kTaken and does nothing else, so that the
// time of a round trip through the socket is all it costs.
//
//   notify-echo-window CLASS
//
// The message folder comes from the environment (VELCORE_MESSAGE_DIR). It quits on
// SIGTERM, or after 60 s without a message.
#include <poll.h>
#include <signal.h>

#include <cstdio>

#include <velcore/AlarmRecord.h>
#include <velcore/Messaging.h>
#include <velcore/runtime/MessageLayer.h>

namespace {

volatile sig_atomic_t stop = 0;

void OnSignal(int) {
    stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: notify-echo-window CLASS\n");
        return 2;
    }
    ::signal(SIGTERM, &OnSignal);
    const vel::MessageLayer messages;
    const vel::WindowHandle window = vel::RegisterWindowClass(
        argv[1], "", [](vel::WindowMessage&) { return vel::AlarmRecord::kTaken; });
    if (window == 0) {
        return 1;
    }
    while (stop == 0) {
        pollfd ready{vel::MessageDescriptor(), POLLIN, 0};
        const int got = ::poll(&ready, 1, 60000);
        if (got == 0) {
            break;
        }
        if (got > 0) {
            vel::PollMessages();
        }
    }
    vel::DestroyWindow(window);
    return 0;
}
