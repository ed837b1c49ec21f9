#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/UniqueFd.h"
#include "messaging/WindowFolder.h"
#include "velcore/Messaging.h"

namespace vel::messaging {

// The message layer of one program: its windows with their listening sockets and
// the connections other programs made to them, its own connections to other
// programs' windows, and the queue of messages waiting for delivery. All of it is
// used from the user-interface thread only.
//
// A connection to one of our windows that sends nothing for kIdleTimeoutMs is closed
// (a timer in the epoll set wakes the owner for it), and a window full of
// connections closes the one idle the longest to take a new one, so that peers that
// connect and stay silent never keep others out. Such a connection is closed without
// losing what its peer sent: its reading side is shut first, so that the peer's next
// packet fails at once and goes again on a new connection, and what it had sent
// before is read and delivered, and sends among it answered, before it closes.
class MessageBus {
public:
    static constexpr size_t kMaxConnectionsPerWindow = 32;
    static constexpr int kPacketsPerPoll = 64;
    static constexpr int64_t kIdleTimeoutMs = 3000;

    // Made and owned by a MessageLayer, which makes it the program's.
    MessageBus();
    ~MessageBus();
    // The program's message layer; null while none is alive.
    static MessageBus* Current();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    void SetFolder(std::string folder);
    std::string Folder();

    WindowHandle Register(std::string_view className, std::string_view title,
                          MessageHandler handler, bool onlyOne);
    void Destroy(WindowHandle window);
    WindowHandle MainWindow() const { return mainWindow_; }
    void SetMainWindow(WindowHandle window) { mainWindow_ = window; }

    WindowHandle Find(std::string_view className, std::string_view title);
    bool IsWindow(WindowHandle window);
    bool Post(WindowHandle window, WindowMessage message);
    std::optional<int32_t> Send(WindowHandle window, WindowMessage message, int timeoutMs);

    void SetRefusalHandler(RefusalHandler handler) { refused_ = std::move(handler); }

    int Descriptor() const { return epoll_.Get(); }
    int Poll();

private:
    // One source of events on the epoll descriptor.
    struct Source {
        enum class Kind { kWake, kTimer, kListener, kConnection } kind = Kind::kWake;
        UniqueFd fd;
        WindowHandle window = 0;
        pid_t pid = 0;             // connections: the peer
        int64_t lastActiveMs = 0;  // connections: when the last packet came
        bool closing = false;      // connections: closed, removed at the end of the poll
    };
    struct Window {
        std::string className;
        MessageHandler handler;
        WindowFolder::Entry entry;
        uint64_t listener = 0;   // id of its Source
        size_t connections = 0;  // open, not closing
        pid_t owner = 0;         // a forked child does not own its parent's windows
    };
    struct Pending {
        WindowHandle window = 0;
        WindowMessage message;
        bool sent = false;
        uint32_t serial = 0;
        uint64_t connection = 0;  // where the answer goes; 0 for a local message
    };

    WindowFolder& TheFolder();
    uint64_t AddSource(Source source);
    void RemoveSource(uint64_t id);
    void Accept(uint64_t listenerId);
    // Reads at most kPacketsPerPoll packets into the queue; returns how many.
    int Receive(uint64_t connectionId);
    // A connection that is done: no more events, no longer counted; its answers may
    // still go out until the poll ends.
    void Close(uint64_t connectionId);
    // Shuts a connection's reading side, delivers what it had sent, then closes it.
    void Retire(uint64_t connectionId);
    // Makes room in a full window: retires the connection idle the longest.
    void DropIdlest(WindowHandle window, pid_t newcomer);
    void RetireIdle(int64_t now);
    void RemoveClosed();
    // Sets the timer to the first moment a connection turns idle, or stops it.
    void ArmIdleTimer(int64_t now);
    void Answer(const Pending& pending, int32_t result);
    void Wake();
    void Refuse(const std::string& reason);
    // The connection to another program's window, made when needed; -1 when the
    // window is not running.
    int Connection(WindowHandle window);
    void Forget(WindowHandle window);

    std::optional<WindowFolder> folder_;
    UniqueFd epoll_;
    std::map<uint64_t, Source> sources_;
    uint64_t nextSource_ = 1;
    uint64_t wakeSource_ = 0;
    uint64_t timerSource_ = 0;
    std::map<WindowHandle, Window> windows_;
    std::map<WindowHandle, UniqueFd> remotes_;
    std::deque<Pending> queue_;
    std::vector<uint8_t> packet_;
    uint32_t nextSerial_ = 1;
    WindowHandle mainWindow_ = 0;
    RefusalHandler refused_;
};

}  // namespace vel::messaging
