#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vel {

// Reads a stored resource front to back. Every read checks the bounds; a read past
// the end marks the reader failed and yields zeros, so that a parser reads a whole
// record and checks once at the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t U8();
    uint16_t U16();
    int16_t I16();
    uint32_t U32();
    // A NUL-terminated string; the NUL is consumed. Fails without a terminator.
    std::string CString();
    // A NUL-terminated string padded with one NUL so that it takes an even number of
    // bytes. Fails without the terminator or the pad, or when the pad is not NUL.
    std::string PaddedString();
    void Bytes(uint8_t* out, size_t count);

    bool Ok() const { return ok_; }
    // Read without failure and nothing left over: what a complete record gives.
    bool Done() const { return ok_ && pos_ == bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - pos_; }
    void Fail() { ok_ = false; }

private:
    // The next count bytes, or null (and failed) when there are fewer.
    const uint8_t* Take(size_t count);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace vel
