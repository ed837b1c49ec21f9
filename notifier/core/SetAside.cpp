/*
 * Counts up from 2 until a name is free, then renames the file to it; a failed rename gives an
 * empty string.
 */
#include "notifier/core/SetAside.h"

#include <cstdio>
#include <filesystem>

namespace vel::notify {

std::string SetAside(const std::string& path) {
    std::string kept = path + ".damaged";
    for (int n = 2; std::filesystem::exists(kept); ++n) {
        kept = path + ".damaged-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        return {};
    }
    return kept;
}

}  // namespace vel::notify
