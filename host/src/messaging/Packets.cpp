/*
 * Turns messages and their answers into packets and back. Encoding works out the full size first,
 * then fills one buffer at fixed offsets. Decoding a request goes through all its checks before it
 * builds a message, and each check makes the next read stay inside the packet. The serial is
 * carried through unchanged in both directions, which lets a sender match an answer to its
 * request.
 */
#include "messaging/Packets.h"

#include <cstring>

#include "velcore/ByteOrder.h"

namespace vel::messaging {
namespace {

constexpr uint8_t kRequestMagic[4] = {'V', 'M', 'S', 'G'};
constexpr uint8_t kReplyMagic[4] = {'V', 'R', 'P', 'L'};

}  // namespace

std::vector<uint8_t> EncodeRequest(RequestType type, uint32_t serial,
                                   const WindowMessage& message) {
    const size_t count = message.BlockCount();
    // Two blocks of 3 and 5 bytes give 20 + 8 + 8 = 36 bytes. PayloadBytes must equal the sum of
    // the block sizes, or the copies below would run past the buffer.
    std::vector<uint8_t> packet(kRequestHeaderBytes + 4 * count + message.PayloadBytes());
    uint8_t* p = packet.data();
    std::memcpy(p, kRequestMagic, 4);
    StoreLE16(p + 4, kPacketVersion);
    StoreLE16(p + 6, uint16_t(type));
    StoreLE32(p + 8, serial);
    StoreLE16(p + 12, message.Command());
    StoreLE16(p + 14, uint16_t(count));
    StoreLE32(p + 16, uint32_t(message.Param()));
    uint8_t* sizes = p + kRequestHeaderBytes;
    uint8_t* bytes = sizes + 4 * count;
    for (size_t i = 0; i < count; ++i) {
        // Block handles count from 1, while the size table counts from 0.
        const std::span<const uint8_t> block =
            message.GlobalLock(WindowMessage::BlockHandle(i + 1));
        StoreLE32(sizes + 4 * i, uint32_t(block.size()));
        // An empty span may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!block.empty()) {
            std::memcpy(bytes, block.data(), block.size());
        }
        bytes += block.size();
    }
    return packet;
}

std::optional<Request> DecodeRequest(std::span<const uint8_t> packet, std::string& error) {
    if (packet.size() < kRequestHeaderBytes) {
        error = "a packet of " + std::to_string(packet.size()) + " bytes is shorter than a header";
        return std::nullopt;
    }
    const uint8_t* p = packet.data();
    if (std::memcmp(p, kRequestMagic, 4) != 0) {
        error = "not a message packet";
        return std::nullopt;
    }
    if (LoadLE16(p + 4) != kPacketVersion) {
        error = "message version " + std::to_string(LoadLE16(p + 4));
        return std::nullopt;
    }
    const uint16_t type = LoadLE16(p + 6);
    if (type != uint16_t(RequestType::kPost) && type != uint16_t(RequestType::kSend)) {
        error = "unknown packet type " + std::to_string(type);
        return std::nullopt;
    }
    const size_t count = LoadLE16(p + 14);
    if (count > WindowMessage::kMaxBlocks) {
        error = std::to_string(count) + " blocks, more than " +
                std::to_string(WindowMessage::kMaxBlocks);
        return std::nullopt;
    }
    // Must come before the loop that reads the sizes: a count of 3 needs at least 20 + 12 = 32
    // bytes.
    if (packet.size() < kRequestHeaderBytes + 4 * count) {
        error = "the packet ends inside its block sizes";
        return std::nullopt;
    }
    const uint8_t* sizes = p + kRequestHeaderBytes;
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t size = LoadLE32(sizes + 4 * i);
        // Checking each size before adding it bounds the total by kMaxBlocks times kMaxBlockBytes.
        if (size > WindowMessage::kMaxBlockBytes) {
            error = "block " + std::to_string(i + 1) + " of " + std::to_string(size) +
                    " bytes is larger than " + std::to_string(WindowMessage::kMaxBlockBytes);
            return std::nullopt;
        }
        total += size;
    }
    if (total > WindowMessage::kMaxPayloadBytes) {
        error = "blocks of " + std::to_string(total) + " bytes in all";
        return std::nullopt;
    }
    const size_t expected = kRequestHeaderBytes + 4 * count + total;
    // The match is exact, so surplus bytes are refused like missing ones. One block of 10 bytes
    // needs 20 + 4 + 10 = 34; both 33 and 35 fail. The copies below rely on this and check nothing
    // again.
    if (packet.size() != expected) {
        error = "a packet of " + std::to_string(packet.size()) + " bytes whose blocks need " +
                std::to_string(expected);
        return std::nullopt;
    }

    Request request;
    request.type = RequestType(type);
    request.serial = LoadLE32(p + 8);
    request.message = WindowMessage(LoadLE16(p + 12), int32_t(LoadLE32(p + 16)));
    const uint8_t* bytes = sizes + 4 * count;
    for (size_t i = 0; i < count; ++i) {
        const size_t size = LoadLE32(sizes + 4 * i);
        // An empty block is allocated too, so that the number and order of blocks stay as they
        // were sent.
        const WindowMessage::BlockHandle block = request.message.GlobalAlloc(size);
        if (size > 0) {
            std::memcpy(request.message.GlobalLock(block).data(), bytes, size);
        }
        bytes += size;
    }
    return request;
}

std::vector<uint8_t> EncodeReply(const Reply& reply) {
    // The zero fill also sets bytes 6 and 7, which DecodeReply requires to be zero.
    std::vector<uint8_t> packet(kReplyBytes, 0);
    std::memcpy(packet.data(), kReplyMagic, 4);
    StoreLE16(packet.data() + 4, kPacketVersion);
    StoreLE32(packet.data() + 8, reply.serial);
    // The sign survives the trip: a result of -1 travels as 0xFFFFFFFF and DecodeReply casts it
    // back to -1.
    StoreLE32(packet.data() + 12, uint32_t(reply.result));
    return packet;
}

std::optional<Reply> DecodeReply(std::span<const uint8_t> packet) {
    // The size test has to stay first: it ends the condition before the other tests read from a
    // packet that is too short.
    if (packet.size() != kReplyBytes || std::memcmp(packet.data(), kReplyMagic, 4) != 0 ||
        LoadLE16(packet.data() + 4) != kPacketVersion || LoadLE16(packet.data() + 6) != 0) {
        return std::nullopt;
    }
    return Reply{LoadLE32(packet.data() + 8), int32_t(LoadLE32(packet.data() + 12))};
}

}  // namespace vel::messaging
