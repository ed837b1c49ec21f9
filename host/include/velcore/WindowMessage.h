#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "velcore/Export.h"

namespace vel {

// A command message between programs, as the old WM_COMMAND: a 16-bit command, a
// 32-bit parameter, and the blocks of bytes that travel with it (the global memory
// blocks of old).
//
// Block handles belong to the message: the first block made is 1, the next 2, and
// so on; 0 names no block. Wherever the parameter or a field of a block names a
// block, it holds that handle, so the names stay right in every program the message
// reaches (the AlarmRecord's field at offset 388 names the exception block this
// way). The message owns its blocks; posting it hands them to the receiver, whose
// copy is its own to keep or drop.
class VEL_EXPORT WindowMessage {
public:
    using BlockHandle = uint16_t;

    // Limits every program checks before it uses a message it received.
    static constexpr size_t kMaxBlocks = 4;
    static constexpr size_t kMaxBlockBytes = 64 * 1024;
    static constexpr size_t kMaxPayloadBytes = 128 * 1024;  // all blocks together

    WindowMessage() = default;
    explicit WindowMessage(uint16_t command, int32_t param = 0)
        : command_(command), param_(param) {}

    uint16_t Command() const { return command_; }
    int32_t Param() const { return param_; }
    void SetParam(int32_t param) { param_ = param; }
    // The low word of the parameter, where a window or block handle travels.
    uint16_t ParamLow() const { return uint16_t(uint32_t(param_) & 0xFFFF); }

    // A new block of size zeroed bytes, or 0 when the message holds kMaxBlocks blocks
    // already or the block would pass kMaxBlockBytes or kMaxPayloadBytes.
    BlockHandle GlobalAlloc(size_t size);
    // The bytes of a block, valid until the next GlobalAlloc; empty for a handle that
    // names no block.
    std::span<uint8_t> GlobalLock(BlockHandle block);
    std::span<const uint8_t> GlobalLock(BlockHandle block) const;
    // Blocks never move, so there is nothing to undo; kept so that code reads as the
    // protocol describes it.
    void GlobalUnlock(BlockHandle) const {}
    // 0 for a handle that names no block.
    size_t GlobalSize(BlockHandle block) const;

    size_t BlockCount() const { return blocks_.size(); }
    size_t PayloadBytes() const;

    // The process that sent a message received from another program; 0 for one
    // made in this program.
    int32_t SenderProcess() const { return sender_; }
    void SetSenderProcess(int32_t pid) { sender_ = pid; }

private:
    uint16_t command_ = 0;
    int32_t param_ = 0;
    int32_t sender_ = 0;
    std::vector<std::vector<uint8_t>> blocks_;
};

}  // namespace vel
