/*
 * Reads go through Take or CString, which move pos_ only after the bounds check and otherwise
 * clear ok_; nothing sets it again, so later reads fail too.
 */
#include "resources/ByteReader.h"

#include <algorithm>
#include <cstring>

#include "velcore/ByteOrder.h"

namespace vel {

const uint8_t* ByteReader::Take(size_t count) {
    // Comparing count with what remains, rather than adding it to pos_, cannot overflow.
    if (!ok_ || count > Remaining()) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* start = bytes_.data() + pos_;
    pos_ += count;
    return start;
}

uint8_t ByteReader::U8() {
    const uint8_t* p = Take(1);
    return p ? *p : 0;
}

uint16_t ByteReader::U16() {
    const uint8_t* p = Take(2);
    return p ? LoadLE16(p) : 0;
}

int16_t ByteReader::I16() {
    return static_cast<int16_t>(U16());
}

uint32_t ByteReader::U32() {
    const uint8_t* p = Take(4);
    return p ? LoadLE32(p) : 0;
}

std::string ByteReader::CString() {
    if (!ok_) {
        return {};
    }
    const auto rest = bytes_.subspan(pos_);
    const auto nul = std::find(rest.begin(), rest.end(), uint8_t{0});
    if (nul == rest.end()) {
        ok_ = false;
        return {};
    }
    std::string text(rest.begin(), nul);
    pos_ += text.size() + 1;
    return text;
}

std::string ByteReader::PaddedString() {
    // "ab" and its NUL take 3 bytes and need a pad; "abc" takes 4 and needs none.
    std::string text = CString();
    // The string and its NUL take an odd number of bytes: one pad byte follows.
    if (ok_ && (text.size() + 1) % 2 != 0 && U8() != 0) {
        ok_ = false;
    }
    // U8 gives 0 for a missing pad as well, but clears ok_, which this test catches.
    return ok_ ? text : std::string();
}

void ByteReader::Bytes(uint8_t* out, size_t count) {
    const uint8_t* p = Take(count);
    if (p == nullptr) {
        std::memset(out, 0, count);
        return;
    }
    std::memcpy(out, p, count);
}

}  // namespace vel
