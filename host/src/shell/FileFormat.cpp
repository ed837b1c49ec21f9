/*
 * Matches paths to file formats by extension, without regard to case, and completes a file name
 * that has none. A format is known by its index in the caller's list, and the order of that list
 * decides which format wins. Extensions are given without their dot.
 */
#include "velcore/FileFormat.h"

#include <cctype>

namespace vel {
namespace {

bool EndsWithExtension(std::string_view path, std::string_view extension) {
    // At least one character must precede the dot: "a.txt" matches "txt", ".txt" does not.
    if (extension.empty() || path.size() <= extension.size() + 1 ||
        path[path.size() - extension.size() - 1] != '.') {
        return false;
    }
    const std::string_view tail = path.substr(path.size() - extension.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) !=
            std::tolower(static_cast<unsigned char>(extension[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

size_t FormatOfPath(const std::vector<FileFormat>& formats, std::string_view path, size_t fallback) {
    for (size_t i = 0; i < formats.size(); ++i) {
        for (const std::string& extension : formats[i].extensions) {
            if (EndsWithExtension(path, extension)) {
                return i;
            }
        }
    }
    return fallback;
}

// Only the last path component is searched for a dot, so "a.b/notes" gains the extension and
// "notes.old" stays as it is.
std::string WithExtension(const FileFormat& format, std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (format.extensions.empty() || name.empty() || name.find('.') != std::string_view::npos) {
        return std::string(path);
    }
    return std::string(path) + "." + format.extensions.front();
}

}  // namespace vel
