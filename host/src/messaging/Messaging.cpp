/*
 * Forwards the program's free messaging functions to the one message layer it may have. Each
 * function looks the layer up at the moment of the call, so a MessageLayer has to be alive for it
 * to take effect. Without one, a line is logged and the caller gets a neutral result: zero, false,
 * an empty string, no value, or -1 for the descriptor. Starting a program differs, as it takes
 * from the layer only its folder and hands the work to ProgramLauncher.
 */
#include "velcore/Messaging.h"

#include "messaging/MessageBus.h"
#include "messaging/ProgramLauncher.h"
#include "velcore/Diagnostics.h"
#include "velcore/runtime/MessageLayer.h"

namespace vel {

using messaging::MessageBus;

namespace {

MessageBus* Bus() {
    MessageBus* bus = MessageBus::Current();
    if (bus == nullptr) {
        DebugPrintf("messages: this program has no message layer");
    }
    return bus;
}

}  // namespace

MessageLayer::MessageLayer() : bus_(std::make_unique<MessageBus>()) {}

// Defined here because std::unique_ptr can delete only a complete type, and MessageBus is complete
// in this source.
MessageLayer::~MessageLayer() = default;

void SetMessageFolder(std::string folder) {
    if (MessageBus* bus = Bus()) {
        bus->SetFolder(std::move(folder));
    }
}

std::string MessageFolder() {
    MessageBus* bus = Bus();
    return bus != nullptr ? bus->Folder() : std::string();
}

WindowHandle RegisterWindowClass(std::string_view className, std::string_view title,
                                 MessageHandler handler, bool onlyOne) {
    MessageBus* bus = Bus();
    return bus != nullptr ? bus->Register(className, title, std::move(handler), onlyOne) : 0;
}

void DestroyWindow(WindowHandle window) {
    if (MessageBus* bus = Bus()) {
        bus->Destroy(window);
    }
}

WindowHandle TheMainWindow() {
    MessageBus* bus = Bus();
    return bus != nullptr ? bus->MainWindow() : 0;
}

void SetMainWindow(WindowHandle window) {
    if (MessageBus* bus = Bus()) {
        bus->SetMainWindow(window);
    }
}

WindowHandle FindWindow(std::string_view className, std::string_view title) {
    MessageBus* bus = Bus();
    return bus != nullptr ? bus->Find(className, title) : 0;
}

bool IsWindow(WindowHandle window) {
    MessageBus* bus = Bus();
    return bus != nullptr && bus->IsWindow(window);
}

bool PostMessage(WindowHandle window, WindowMessage message) {
    MessageBus* bus = Bus();
    return bus != nullptr && bus->Post(window, std::move(message));
}

bool PostMessage(WindowHandle window, uint16_t command, int32_t param) {
    return PostMessage(window, WindowMessage(command, param));
}

// No value is kept apart from a result of 0, which is a valid answer from a window.
std::optional<int32_t> SendMessage(WindowHandle window, WindowMessage message, int timeoutMs) {
    MessageBus* bus = Bus();
    return bus != nullptr ? bus->Send(window, std::move(message), timeoutMs) : std::nullopt;
}

std::optional<int32_t> SendMessage(WindowHandle window, uint16_t command, int32_t param,
                                   int timeoutMs) {
    return SendMessage(window, WindowMessage(command, param), timeoutMs);
}

// With no layer the launch still goes ahead, and the new program gets an empty folder setting.
uint16_t WinExec(std::string_view commandLine, int16_t /*show*/) {
    return messaging::ProgramLauncher(MessageFolder()).Start(commandLine);
}

void SetRefusalHandler(RefusalHandler handler) {
    if (MessageBus* bus = Bus()) {
        bus->SetRefusalHandler(std::move(handler));
    }
}

// poll ignores a negative descriptor, so -1 can stand in its list without harm.
int MessageDescriptor() {
    MessageBus* bus = Bus();
    return bus != nullptr ? bus->Descriptor() : -1;
}

int PollMessages() {
    MessageBus* bus = Bus();
    return bus != nullptr ? bus->Poll() : 0;
}

}  // namespace vel
