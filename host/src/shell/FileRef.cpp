/*
 * Answers questions about paths on disk: whether a regular file is there, what its name is, and
 * whether two paths mean the same file.
 */
#include "velcore/FileRef.h"

#include <sys/stat.h>

#include <filesystem>

namespace vel {

std::string FileRef::FileName() const {
    return FileNameOfPath(path_);
}

FileRef CreateFileRef(const std::string& path) {
    return FileRef(path);
}

bool FileExists(const FileRef& file) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts; a directory does not.
    return !file.Path().empty() && ::stat(file.Path().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FileNameOfPath(const std::string& path) {
    // A path that ends in a slash has an empty name.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SamePath(const std::string& a, const std::string& b) {
    std::error_code error;
    // Compares the files themselves, so two links to one file match. A missing file makes this
    // false, hence the comparison by name below.
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    // Files that do not exist yet compare by their normal form.
    std::error_code errorA;
    std::error_code errorB;
    const auto normalA = std::filesystem::weakly_canonical(a, errorA);
    const auto normalB = std::filesystem::weakly_canonical(b, errorB);
    return !errorA && !errorB && normalA == normalB;
}

}  // namespace vel
