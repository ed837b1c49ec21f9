/*
 * Makes Unix-domain packet sockets and does the waiting that they themselves do not do. Since they
 * are non-blocking, sending tries first and then polls until a deadline, and waiting for input
 * polls in the same way. Failures come back as values: an errno, a text, an empty result or false.
 */
#include "messaging/Sockets.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vel::messaging {
namespace {

bool Address(const std::string& path, sockaddr_un& address) {
    // The whole structure is passed to the kernel, so the bytes behind the path must be zero.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path that fills the array is refused too, which leaves room for the closing zero: of 108
    // bytes on Linux, 107 can be used.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int NewSocket() {
    return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

int64_t NowMs() {
    using namespace std::chrono;
    // The steady clock keeps a change of the system time from stretching or cutting a wait.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

UniqueFd ListenAt(const std::string& path, std::string& error) {
    sockaddr_un address;
    if (!Address(path, address)) {
        error = "the socket path " + path + " is too long";
        return {};
    }
    UniqueFd fd(NewSocket());
    if (!fd) {
        error = std::string("no socket: ") + std::strerror(errno);
        return {};
    }
    // bind creates the socket file and fails if the path exists, even when it is a stale socket.
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = "cannot bind " + path + ": " + std::strerror(errno);
        return {};
    }
    // The folder is the user's alone already; the socket says so as well.
    ::chmod(path.c_str(), 0600);
    if (::listen(fd.Get(), 16) != 0) {
        // The text is made before unlink, which may change errno.
        error = "cannot listen at " + path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return {};
    }
    return fd;
}

UniqueFd ConnectTo(const std::string& path, int& error) {
    sockaddr_un address;
    if (!Address(path, address)) {
        error = ENAMETOOLONG;
        return {};
    }
    UniqueFd fd(NewSocket());
    if (!fd) {
        error = errno;
        return {};
    }
    // A local connection completes at once or fails; it never waits.
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        return {};
    }
    error = 0;
    return fd;
}

std::optional<PeerCredentials> PeerOf(int fd) {
    ucred credentials;
    socklen_t length = sizeof credentials;
    // The kernel recorded these credentials when the connection was made, so they need no word
    // from the peer.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return std::nullopt;
    }
    return PeerCredentials{credentials.pid, credentials.uid};
}

int SendPacket(int fd, std::span<const uint8_t> bytes, int waitMs) {
    const int64_t deadline = NowMs() + waitMs;
    for (;;) {
        // The first try comes before any look at the deadline, so a waitMs of 0 still makes one
        // attempt.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == ssize_t(bytes.size())) {
            return 0;
        }
        if (sent >= 0) {
            return EMSGSIZE;  // a packet goes whole or not at all
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        const int64_t left = deadline - NowMs();
        if (left <= 0) {
            return EAGAIN;
        }
        // The result of poll is not needed: the loop sends again, and the deadline decides when to
        // give up.
        pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, int(left));
    }
}

bool PeerHasGone(int fd) {
    pollfd state{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&state, 1, 0) < 0) {
        return true;
    }
    // POLLRDHUP is reported only because it was asked for above; the other three come unasked.
    return (state.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) != 0;
}

bool WaitReadable(int fd, int waitMs) {
    const int64_t deadline = NowMs() + waitMs;
    for (;;) {
        const int64_t left = deadline - NowMs();
        pollfd ready{fd, POLLIN, 0};
        const int result = ::poll(&ready, 1, int(left > 0 ? left : 0));
        // A hang-up or an error ends the wait as well, and the read that follows tells which it
        // was.
        if (result > 0) {
            return true;
        }
        if (result == 0 || errno != EINTR) {
            return false;
        }
    }
}

}  // namespace vel::messaging
