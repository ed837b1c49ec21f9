/*
 * Keeps byte blocks inside the message and hands them out by number: a handle is the block's index
 * plus one, which leaves 0 free for a refused allocation, and GlobalLock answers 0 with an empty
 * span.
 */
#include "velcore/WindowMessage.h"

namespace vel {

WindowMessage::BlockHandle WindowMessage::GlobalAlloc(size_t size) {
    // Size is tested alone first, so a huge one is refused before the sum could wrap.
    if (blocks_.size() >= kMaxBlocks || size > kMaxBlockBytes ||
        PayloadBytes() + size > kMaxPayloadBytes) {
        return 0;
    }
    blocks_.emplace_back(size, uint8_t(0));
    return BlockHandle(blocks_.size());
}

std::span<uint8_t> WindowMessage::GlobalLock(BlockHandle block) {
    if (block == 0 || block > blocks_.size()) {
        return {};
    }
    return blocks_[block - 1];
}

std::span<const uint8_t> WindowMessage::GlobalLock(BlockHandle block) const {
    if (block == 0 || block > blocks_.size()) {
        return {};
    }
    return blocks_[block - 1];
}

size_t WindowMessage::GlobalSize(BlockHandle block) const {
    return GlobalLock(block).size();
}

size_t WindowMessage::PayloadBytes() const {
    size_t total = 0;
    for (const std::vector<uint8_t>& block : blocks_) {
        total += block.size();
    }
    return total;
}

}  // namespace vel
