/*
 * Appends each value to the end of one growing buffer, in the layout ByteReader reads back.
 */
#include "resources/ByteWriter.h"

#include "velcore/ByteOrder.h"

namespace vel {

void ByteWriter::U16(uint16_t value) {
    uint8_t p[2];
    StoreLE16(p, value);
    bytes_.insert(bytes_.end(), p, p + 2);
}

void ByteWriter::U32(uint32_t value) {
    uint8_t p[4];
    StoreLE32(p, value);
    bytes_.insert(bytes_.end(), p, p + 4);
}

void ByteWriter::CString(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
}

void ByteWriter::PaddedString(std::string_view text) {
    // Evenness is measured from the string's own start, not the buffer's: "ab" with its NUL takes
    // 3 bytes and gets a fourth, wherever it begins.
    const size_t start = bytes_.size();
    CString(text);
    if ((bytes_.size() - start) % 2 != 0) {
        bytes_.push_back(0);
    }
}

void ByteWriter::Bytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace vel
