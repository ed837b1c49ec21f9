#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "messaging/UniqueFd.h"

namespace vel::messaging {

// The socket operations of the message layer: non-blocking, close-on-exec
// SOCK_SEQPACKET sockets, so that every message is one packet that arrives whole
// or not at all, and a peer can never leave half a message behind.

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

// Listens at path (which must not exist); empty with the reason in error.
UniqueFd ListenAt(const std::string& path, std::string& error);
// Connects to the socket at path. On failure the result is empty and error holds the
// errno: ECONNREFUSED when nothing listens there (a stale socket), ENOENT when there
// is no socket, EAGAIN when the listener's backlog is full.
UniqueFd ConnectTo(const std::string& path, int& error);
// The process at the other end of a connected socket.
std::optional<PeerCredentials> PeerOf(int fd);
// Sends one packet, waiting at most waitMs for room. Returns 0 or an errno.
int SendPacket(int fd, std::span<const uint8_t> bytes, int waitMs);
// True when the other end of a connected socket has gone.
bool PeerHasGone(int fd);
// Waits at most waitMs for fd to turn readable; false on timeout.
bool WaitReadable(int fd, int waitMs);

}  // namespace vel::messaging
