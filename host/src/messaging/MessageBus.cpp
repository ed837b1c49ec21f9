#include "messaging/MessageBus.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cassert>
#include <cstring>
#include <exception>

#include "messaging/Packets.h"
#include "messaging/Sockets.h"
#include "velcore/Diagnostics.h"

namespace vel::messaging {
namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The same rule as the host's runtime folder, for programs that have no host.
std::string DefaultFolder() {
    const char* explicitFolder = std::getenv("VELCORE_MESSAGE_DIR");
    if (explicitFolder != nullptr && *explicitFolder != '\0') {
        return WithSlash(explicitFolder);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return WithSlash(runtime) + "velcore/";
    }
    return "/tmp/velcore-" + std::to_string(::getuid()) + "/velcore/";
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string HandleText(WindowHandle window) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(window));
    return text;
}

bool IsOneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The bus of the MessageLayer alive now; one at a time.
MessageBus* current = nullptr;

}  // namespace

MessageBus* MessageBus::Current() {
    return current;
}

MessageBus::MessageBus() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    assert(current == nullptr && "one message layer at a time");
    current = this;
    if (!epoll_) {
        DebugPrintf("messages: no epoll descriptor: %s", std::strerror(errno));
    }
    UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake) {
        DebugPrintf("messages: no event descriptor: %s", std::strerror(errno));
        return;
    }
    wakeSource_ = AddSource(Source{Source::Kind::kWake, std::move(wake)});
    UniqueFd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!timer) {
        DebugPrintf("messages: no timer descriptor: %s", std::strerror(errno));
        return;
    }
    timerSource_ = AddSource(Source{Source::Kind::kTimer, std::move(timer)});
}

MessageBus::~MessageBus() {
    current = nullptr;
    // A program that ends normally takes its sockets with it; one that is killed
    // leaves them stale for the next FindWindow to remove.
    for (const auto& [handle, window] : windows_) {
        if (window.owner != ::getpid()) {
            continue;
        }
        ::unlink(window.entry.socketPath.c_str());
        ::unlink((window.entry.socketPath + ".title").c_str());
    }
}

void MessageBus::SetFolder(std::string folder) {
    folder_.emplace(WithSlash(std::move(folder)));
    // Handles of another folder name other windows.
    remotes_.clear();
}

std::string MessageBus::Folder() {
    return TheFolder().Path();
}

WindowFolder& MessageBus::TheFolder() {
    if (!folder_) {
        folder_.emplace(DefaultFolder());
    }
    return *folder_;
}

uint64_t MessageBus::AddSource(Source source) {
    const uint64_t id = nextSource_++;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    if (::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, source.fd.Get(), &event) != 0) {
        DebugPrintf("messages: cannot watch a descriptor: %s", std::strerror(errno));
    }
    sources_.emplace(id, std::move(source));
    return id;
}

void MessageBus::RemoveSource(uint64_t id) {
    const auto it = sources_.find(id);
    if (it == sources_.end()) {
        return;
    }
    if (it->second.kind == Source::Kind::kConnection && !it->second.closing) {
        Close(id);
    }
    ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, it->second.fd.Get(), nullptr);
    sources_.erase(it);
}

void MessageBus::Close(uint64_t connectionId) {
    const auto it = sources_.find(connectionId);
    if (it == sources_.end() || it->second.closing) {
        return;
    }
    Source& source = it->second;
    source.closing = true;
    ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, source.fd.Get(), nullptr);
    const auto window = windows_.find(source.window);
    if (window != windows_.end() && window->second.connections > 0) {
        --window->second.connections;
    }
}

void MessageBus::Retire(uint64_t connectionId) {
    const auto it = sources_.find(connectionId);
    if (it == sources_.end() || it->second.closing) {
        return;
    }
    // From here the peer's sends fail (EPIPE) and go again on a new connection, while
    // what is queued already can still be read: nothing it sent is lost between.
    ::shutdown(it->second.fd.Get(), SHUT_RD);
    while (Receive(connectionId) > 0) {
    }
    Close(connectionId);
}

void MessageBus::DropIdlest(WindowHandle handle, pid_t newcomer) {
    uint64_t idlest = 0;
    int64_t since = 0;
    for (const auto& [id, source] : sources_) {
        if (source.kind != Source::Kind::kConnection || source.window != handle || source.closing) {
            continue;
        }
        // Ids grow with every source, so of equally idle ones the first accepted goes.
        if (idlest == 0 || source.lastActiveMs < since) {
            idlest = id;
            since = source.lastActiveMs;
        }
    }
    if (idlest == 0) {
        return;
    }
    Refuse("window " + HandleText(handle) + " dropped the connection of process " +
           std::to_string(sources_.at(idlest).pid) + ", idle for " +
           std::to_string(NowMs() - since) + " ms, for one from process " +
           std::to_string(newcomer) + ": " + std::to_string(kMaxConnectionsPerWindow) +
           " were open");
    Retire(idlest);
}

void MessageBus::RetireIdle(int64_t now) {
    std::vector<uint64_t> idle;
    for (const auto& [id, source] : sources_) {
        if (source.kind == Source::Kind::kConnection && !source.closing &&
            now - source.lastActiveMs >= kIdleTimeoutMs) {
            idle.push_back(id);
        }
    }
    for (const uint64_t id : idle) {
        DebugPrintf(
            "messages: window %04X closed the connection of process %d after %lld ms "
            "without a message",
            unsigned(sources_.at(id).window), int(sources_.at(id).pid),
            static_cast<long long>(now - sources_.at(id).lastActiveMs));
        Retire(id);
    }
}

void MessageBus::RemoveClosed() {
    std::erase_if(sources_, [](const auto& item) { return item.second.closing; });
}

void MessageBus::ArmIdleTimer(int64_t now) {
    const auto timer = sources_.find(timerSource_);
    if (timer == sources_.end()) {
        return;
    }
    std::optional<int64_t> first;
    for (const auto& [id, source] : sources_) {
        if (source.kind == Source::Kind::kConnection && !source.closing &&
            (!first || source.lastActiveMs < *first)) {
            first = source.lastActiveMs;
        }
    }
    itimerspec when{};  // all zero stops it
    if (first) {
        const int64_t wait = std::max<int64_t>(*first + kIdleTimeoutMs - now, 1);
        when.it_value.tv_sec = time_t(wait / 1000);
        when.it_value.tv_nsec = long(wait % 1000) * 1000000;
    }
    ::timerfd_settime(timer->second.fd.Get(), 0, &when, nullptr);
}

WindowHandle MessageBus::Register(std::string_view className, std::string_view title,
                                  MessageHandler handler, bool onlyOne) {
    const std::string canonical = WindowFolder::CanonicalClass(className);
    if (canonical.empty()) {
        DebugPrintf("messages: \"%.*s\" cannot be a window class", int(className.size()),
                    className.data());
        return 0;
    }
    if (title.size() > kMaxWindowTitleBytes || !IsOneLine(title) || !handler) {
        DebugPrintf("messages: a window of class %s needs a handler and a title of one line",
                    canonical.c_str());
        return 0;
    }
    WindowFolder& folder = TheFolder();
    std::string error;
    if (!folder.Prepare(error)) {
        DebugPrintf("messages: %s", error.c_str());
        return 0;
    }
    WindowFolder::Lock lock(folder);
    if (!lock.Held()) {
        return 0;
    }
    if (onlyOne) {
        for (const WindowFolder::Entry& entry : folder.List()) {
            if (entry.className != canonical) {
                continue;
            }
            int connectError = 0;
            const bool running =
                windows_.count(entry.handle) != 0 || ConnectTo(entry.socketPath, connectError);
            if (running) {
                DebugPrintf("messages: a window of class %s is running already (%04X)",
                            canonical.c_str(), unsigned(entry.handle));
                return 0;
            }
            if (connectError == ECONNREFUSED) {
                folder.Remove(entry);  // stale, and the lock is ours
            }
        }
    }
    const WindowHandle handle = folder.NextHandle(lock);
    if (handle == 0) {
        DebugPrintf("messages: no window handle is free in %s", folder.Path().c_str());
        return 0;
    }
    WindowFolder::Entry entry{canonical, handle, folder.SocketPath(canonical, handle)};
    ::unlink(folder.TitlePath(entry).c_str());
    if (!title.empty() && !folder.WriteTitle(entry, title)) {
        DebugPrintf("messages: cannot write the title of window %04X", unsigned(handle));
        return 0;
    }
    UniqueFd listener = ListenAt(entry.socketPath, error);
    if (!listener) {
        DebugPrintf("messages: %s", error.c_str());
        ::unlink(folder.TitlePath(entry).c_str());
        return 0;
    }
    Window window;
    window.className = canonical;
    window.handler = std::move(handler);
    window.entry = entry;
    window.owner = ::getpid();
    window.listener = AddSource(Source{Source::Kind::kListener, std::move(listener), handle, 0});
    windows_.emplace(handle, std::move(window));
    return handle;
}

void MessageBus::Destroy(WindowHandle handle) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) {
        return;
    }
    std::vector<uint64_t> closing{it->second.listener};
    for (const auto& [id, source] : sources_) {
        if (source.kind == Source::Kind::kConnection && source.window == handle) {
            closing.push_back(id);
        }
    }
    for (const uint64_t id : closing) {
        RemoveSource(id);
    }
    ::unlink(it->second.entry.socketPath.c_str());
    ::unlink((it->second.entry.socketPath + ".title").c_str());
    std::erase_if(queue_, [handle](const Pending& pending) { return pending.window == handle; });
    if (mainWindow_ == handle) {
        mainWindow_ = 0;
    }
    windows_.erase(it);
}

int MessageBus::Connection(WindowHandle window) {
    const auto it = remotes_.find(window);
    if (it != remotes_.end()) {
        if (!PeerHasGone(it->second.Get())) {
            return it->second.Get();
        }
        remotes_.erase(it);
    }
    WindowFolder& folder = TheFolder();
    const std::optional<WindowFolder::Entry> entry = folder.Find(window);
    if (!entry) {
        return -1;
    }
    int error = 0;
    UniqueFd fd = ConnectTo(entry->socketPath, error);
    if (!fd) {
        if (error == ECONNREFUSED) {
            folder.RemoveIfStale(*entry);
        }
        return -1;
    }
    const std::optional<PeerCredentials> peer = PeerOf(fd.Get());
    if (!peer || peer->uid != ::geteuid()) {
        Refuse("refused window " + HandleText(window) + ": it belongs to another user");
        return -1;
    }
    // Room for the largest packet, so that a message is never refused for its size
    // alone.
    const int room = int(2 * kMaxPacketBytes);
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    const int raw = fd.Get();
    remotes_[window] = std::move(fd);
    return raw;
}

void MessageBus::Forget(WindowHandle window) {
    remotes_.erase(window);
}

WindowHandle MessageBus::Find(std::string_view className, std::string_view title) {
    const std::string canonical = WindowFolder::CanonicalClass(className);
    if (canonical.empty()) {
        return 0;
    }
    WindowFolder& folder = TheFolder();
    for (const WindowFolder::Entry& entry : folder.List()) {
        if (entry.className != canonical) {
            continue;
        }
        if (windows_.count(entry.handle) == 0 && Connection(entry.handle) < 0) {
            continue;
        }
        if (!title.empty() && folder.ReadTitle(entry) != title) {
            continue;
        }
        return entry.handle;
    }
    return 0;
}

bool MessageBus::IsWindow(WindowHandle window) {
    if (window == 0) {
        return false;
    }
    return windows_.count(window) != 0 || Connection(window) >= 0;
}

void MessageBus::Refuse(const std::string& reason) {
    DebugPrintf("messages: %s", reason.c_str());
    if (refused_) {
        refused_(reason);
    }
}

void MessageBus::Wake() {
    const auto it = sources_.find(wakeSource_);
    if (it == sources_.end()) {
        return;
    }
    const uint64_t one = 1;
    if (::write(it->second.fd.Get(), &one, sizeof one) != ssize_t(sizeof one)) {
        // The counter is far from full; a failed write still leaves it readable.
    }
}

bool MessageBus::Post(WindowHandle window, WindowMessage message) {
    if (window == 0) {
        return false;
    }
    if (windows_.count(window) != 0) {
        queue_.push_back(Pending{window, std::move(message), false, 0, 0});
        Wake();
        return true;
    }
    const std::vector<uint8_t> packet = EncodeRequest(RequestType::kPost, 0, message);
    // A window that dropped our connection gets one more try on a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = Connection(window);
        if (fd < 0) {
            return false;
        }
        const int error = SendPacket(fd, packet, kPostWaitMs);
        if (error == 0) {
            return true;
        }
        if (error == EAGAIN) {
            DebugPrintf("messages: window %04X takes no messages: its queue stays full",
                        unsigned(window));
            return false;
        }
        Forget(window);
    }
    return false;
}

std::optional<int32_t> MessageBus::Send(WindowHandle window, WindowMessage message, int timeoutMs) {
    if (window == 0) {
        return std::nullopt;
    }
    if (const auto local = windows_.find(window); local != windows_.end()) {
        // Copied: the handler may destroy its own window.
        const MessageHandler handler = local->second.handler;
        try {
            return handler(message);
        } catch (const std::exception& error) {
            DebugPrintf("messages: window %04X failed on command %u: %s", unsigned(window),
                        unsigned(message.Command()), error.what());
            return std::nullopt;
        }
    }
    const int64_t deadline = NowMs() + timeoutMs;
    const uint32_t serial = nextSerial_++;
    const std::vector<uint8_t> packet = EncodeRequest(RequestType::kSend, serial, message);
    int fd = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        fd = Connection(window);
        if (fd < 0) {
            return std::nullopt;
        }
        const int error = SendPacket(fd, packet, timeoutMs);
        if (error == 0) {
            break;
        }
        if (error == EAGAIN) {
            return std::nullopt;
        }
        Forget(window);
        fd = -1;
    }
    if (fd < 0) {
        return std::nullopt;
    }
    uint8_t answer[kReplyBytes + 1];
    for (;;) {
        const int64_t left = deadline - NowMs();
        if (left <= 0 || !WaitReadable(fd, int(left))) {
            DebugPrintf("messages: window %04X did not answer command %u within %d ms",
                        unsigned(window), unsigned(message.Command()), timeoutMs);
            return std::nullopt;
        }
        const ssize_t n = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            Forget(window);
            return std::nullopt;
        }
        const std::optional<Reply> reply = DecodeReply({answer, size_t(n)});
        // Anything else is the late answer to a send that timed out.
        if (reply && reply->serial == serial) {
            return reply->result;
        }
    }
}

void MessageBus::Accept(uint64_t listenerId) {
    const auto listener = sources_.find(listenerId);
    if (listener == sources_.end()) {
        return;
    }
    const int listenFd = listener->second.fd.Get();
    const WindowHandle handle = listener->second.window;
    for (;;) {
        UniqueFd connection(::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        const std::optional<PeerCredentials> peer = PeerOf(connection.Get());
        if (!peer || peer->uid != ::geteuid()) {
            Refuse("window " + HandleText(handle) + " refused a connection from process " +
                   std::to_string(peer ? int(peer->pid) : 0) + " of user " +
                   std::to_string(peer ? int(peer->uid) : -1) +
                   ": only this user's programs may connect");
            continue;
        }
        if (windows_.at(handle).connections >= kMaxConnectionsPerWindow) {
            DropIdlest(handle, peer->pid);
        }
        // With credentials on every packet an empty packet tells itself from the end
        // of the connection, which reads as 0 bytes as well.
        const int on = 1;
        ::setsockopt(connection.Get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
        ++windows_.at(handle).connections;
        AddSource(
            Source{Source::Kind::kConnection, std::move(connection), handle, peer->pid, NowMs()});
    }
}

int MessageBus::Receive(uint64_t connectionId) {
    packet_.resize(kMaxPacketBytes);
    int received = 0;
    for (int count = 0; count < kPacketsPerPoll; ++count) {
        const auto it = sources_.find(connectionId);
        if (it == sources_.end() || it->second.closing) {
            return received;
        }
        Source& source = it->second;
        iovec buffer{packet_.data(), packet_.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr header{};
        header.msg_iov = &buffer;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(source.fd.Get(), &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return received;
        }
        // Every packet comes with the sender's credentials; the end of the connection
        // comes with none.
        bool packet = false;
        for (cmsghdr* part = CMSG_FIRSTHDR(&header); part != nullptr;
             part = CMSG_NXTHDR(&header, part)) {
            packet = true;
            if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_RIGHTS) {
                // Descriptors are no part of a message; none is kept.
                const size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (size_t i = 0; i < count; ++i) {
                    int fd = -1;
                    std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof fd);
                    ::close(fd);
                }
            }
        }
        if (n < 0 || (n == 0 && !packet)) {
            Close(connectionId);
            return received;
        }
        ++received;
        source.lastActiveMs = NowMs();
        std::string error;
        std::optional<Request> request;
        if (n == 0) {
            error = "an empty packet";
        } else if ((header.msg_flags & MSG_TRUNC) != 0) {
            error = "a packet larger than " + std::to_string(kMaxPacketBytes) + " bytes";
        } else {
            request = DecodeRequest({packet_.data(), size_t(n)}, error);
        }
        if (!request) {
            // A peer that sends one malformed packet cannot be trusted with the next.
            Refuse("window " + HandleText(source.window) + " refused a message from process " +
                   std::to_string(source.pid) + ": " + error);
            Close(connectionId);
            return received;
        }
        request->message.SetSenderProcess(int32_t(source.pid));
        queue_.push_back(Pending{source.window, std::move(request->message),
                                 request->type == RequestType::kSend, request->serial,
                                 connectionId});
    }
    return received;
}

void MessageBus::Answer(const Pending& pending, int32_t result) {
    const auto it = sources_.find(pending.connection);
    if (it == sources_.end()) {
        return;
    }
    const int error = SendPacket(it->second.fd.Get(), EncodeReply({pending.serial, result}), 0);
    if (error != 0) {
        DebugPrintf("messages: the answer to process %d was lost: %s", int(it->second.pid),
                    std::strerror(error));
    }
}

int MessageBus::Poll() {
    epoll_event events[32];
    const int ready = ::epoll_wait(epoll_.Get(), events, 32, 0);
    for (int i = 0; i < ready; ++i) {
        const uint64_t id = events[i].data.u64;
        const auto it = sources_.find(id);
        if (it == sources_.end()) {
            continue;
        }
        switch (it->second.kind) {
            case Source::Kind::kWake:
            case Source::Kind::kTimer: {
                uint64_t count = 0;
                if (::read(it->second.fd.Get(), &count, sizeof count) < 0) {
                    // Nothing was waiting; the queue and the clock say what to do.
                }
                break;
            }
            case Source::Kind::kListener:
                Accept(id);
                break;
            case Source::Kind::kConnection:
                Receive(id);
                break;
        }
    }
    RetireIdle(NowMs());

    std::deque<Pending> batch;
    batch.swap(queue_);
    int delivered = 0;
    for (Pending& pending : batch) {
        const auto window = windows_.find(pending.window);
        if (window == windows_.end()) {
            continue;  // destroyed by an earlier handler
        }
        const MessageHandler handler = window->second.handler;
        int32_t result = 0;
        try {
            result = handler(pending.message);
        } catch (const std::exception& error) {
            DebugPrintf("messages: window %04X failed on command %u: %s", unsigned(pending.window),
                        unsigned(pending.message.Command()), error.what());
        }
        ++delivered;
        if (pending.sent) {
            Answer(pending, result);
        }
    }
    // Closed connections go once their answers are out.
    RemoveClosed();
    ArmIdleTimer(NowMs());
    // Messages posted by the handlers wait for the next call; say so to the watcher.
    if (!queue_.empty()) {
        Wake();
    }
    return delivered;
}

}  // namespace vel::messaging
