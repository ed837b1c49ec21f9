#pragma once

#include <cstdint>
#include <string>

namespace vel {

// A document kind code: four characters as one 32-bit value, the first character in
// the most significant byte ("VCAL" is 0x5643414C).
using KindCode = uint32_t;

constexpr KindCode MakeKindCode(const char (&code)[5]) {
    return (KindCode(uint8_t(code[0])) << 24) | (KindCode(uint8_t(code[1])) << 16) |
           (KindCode(uint8_t(code[2])) << 8) | KindCode(uint8_t(code[3]));
}

inline std::string KindCodeText(KindCode code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

}  // namespace vel
