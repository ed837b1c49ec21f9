#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vel {

// Makes the folder and whichever of its parents are missing, each new one open to the
// user alone (0700): what the suite keeps there is private. Folders that exist are
// left as they are. Returns false with the reason in error when one could not be made.
inline bool MakePrivateFolders(const std::string& path, std::error_code& error) {
    error.clear();
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') {
            continue;
        }
        const std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) {
            continue;
        }
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

}  // namespace vel
