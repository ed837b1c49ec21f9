#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vel {

// Bytes of a record's or a store's identity.
inline constexpr size_t kIdentityBytes = 16;

// A new identity: random bytes from the kernel, so that two files made on different
// machines never name different records alike.
using Identity = std::array<char, 16>;
Identity RandomIdentity();
inline std::string_view BytesOf(const Identity& identity) {
    return {identity.data(), identity.size()};
}

}  // namespace vel
