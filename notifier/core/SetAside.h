#pragma once

#include <string>

namespace vel::notify {

// Renames a damaged file to PATH.damaged (or PATH.damaged-2, -3, ... when that is
// taken), so that it is kept for a look and a fresh one can take its place. Returns
// the name it now has; empty when it could not be renamed.
std::string SetAside(const std::string& path);

}  // namespace vel::notify
