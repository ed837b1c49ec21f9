#include "velcore/Messaging.h"

#include "messaging/MessageBus.h"
#include "messaging/ProgramLauncher.h"

namespace vel {

using messaging::MessageBus;

void SetMessageFolder(std::string folder) {
    MessageBus::Instance().SetFolder(std::move(folder));
}

std::string MessageFolder() {
    return MessageBus::Instance().Folder();
}

WindowHandle RegisterWindowClass(std::string_view className, std::string_view title,
                                 MessageHandler handler, bool onlyOne) {
    return MessageBus::Instance().Register(className, title, std::move(handler), onlyOne);
}

void DestroyWindow(WindowHandle window) {
    MessageBus::Instance().Destroy(window);
}

WindowHandle TheMainWindow() {
    return MessageBus::Instance().MainWindow();
}

void SetMainWindow(WindowHandle window) {
    MessageBus::Instance().SetMainWindow(window);
}

WindowHandle FindWindow(std::string_view className, std::string_view title) {
    return MessageBus::Instance().Find(className, title);
}

bool IsWindow(WindowHandle window) {
    return MessageBus::Instance().IsWindow(window);
}

bool PostMessage(WindowHandle window, WindowMessage message) {
    return MessageBus::Instance().Post(window, std::move(message));
}

bool PostMessage(WindowHandle window, uint16_t command, int32_t param) {
    return PostMessage(window, WindowMessage(command, param));
}

std::optional<int32_t> SendMessage(WindowHandle window, WindowMessage message, int timeoutMs) {
    return MessageBus::Instance().Send(window, std::move(message), timeoutMs);
}

std::optional<int32_t> SendMessage(WindowHandle window, uint16_t command, int32_t param,
                                   int timeoutMs) {
    return SendMessage(window, WindowMessage(command, param), timeoutMs);
}

uint16_t WinExec(std::string_view commandLine, int16_t /*show*/) {
    return messaging::ProgramLauncher(MessageFolder()).Start(commandLine);
}

void SetRefusalHandler(RefusalHandler handler) {
    MessageBus::Instance().SetRefusalHandler(std::move(handler));
}

int MessageDescriptor() {
    return MessageBus::Instance().Descriptor();
}

int PollMessages() {
    return MessageBus::Instance().Poll();
}

}  // namespace vel
