#pragma once

#include <string>

namespace vel {

// Bytes of a record's or a store's identity.
inline constexpr size_t kIdentityBytes = 16;

// A new identity: random bytes from the kernel, so that two files made on different
// machines never name different records alike.
std::string RandomIdentity();

}  // namespace vel
