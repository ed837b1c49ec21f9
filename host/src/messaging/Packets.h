#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velcore/WindowMessage.h"

namespace vel::messaging {

// The packets on a window's socket, little-endian.
//
// A request (post or send) is a 20-byte header, the block sizes, then the blocks:
//   0 "VMSG"   4 version (16)   6 type (16)   8 serial (32)
//   12 command (16)   14 block count (16)   16 parameter (32)
//   20 block sizes (32 each), then the bytes of every block in order.
// The answer to a send is 16 bytes:
//   0 "VRPL"   4 version (16)   6 zero (16)   8 serial (32)   12 result (32)
// Any packet that is not exactly one of these is refused whole.

inline constexpr uint16_t kPacketVersion = 1;
inline constexpr size_t kRequestHeaderBytes = 20;
inline constexpr size_t kReplyBytes = 16;
inline constexpr size_t kMaxPacketBytes =
    kRequestHeaderBytes + 4 * WindowMessage::kMaxBlocks + WindowMessage::kMaxPayloadBytes;

enum class RequestType : uint16_t { kPost = 1, kSend = 2 };

struct Request {
    RequestType type = RequestType::kPost;
    uint32_t serial = 0;
    WindowMessage message;
};

struct Reply {
    uint32_t serial = 0;
    int32_t result = 0;
};

std::vector<uint8_t> EncodeRequest(RequestType type, uint32_t serial, const WindowMessage& message);
// Nullopt with the reason in error when the packet is not a well-formed request
// within the limits.
std::optional<Request> DecodeRequest(std::span<const uint8_t> packet, std::string& error);

std::vector<uint8_t> EncodeReply(const Reply& reply);
std::optional<Reply> DecodeReply(std::span<const uint8_t> packet);

}  // namespace vel::messaging
