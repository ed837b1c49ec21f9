#pragma once

#include <string>
#include <utility>

#include "velcore/Export.h"

namespace vel {

// A reference to a file by path.
class VEL_EXPORT FileRef {
public:
    explicit FileRef(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    // The name without its folder.
    std::string FileName() const;

private:
    std::string path_;
};

VEL_EXPORT FileRef CreateFileRef(const std::string& path);
VEL_EXPORT bool FileExists(const FileRef& file);
// The name of a path without its folder.
VEL_EXPORT std::string FileNameOfPath(const std::string& path);
// True when both paths name the same file.
VEL_EXPORT bool SamePath(const std::string& a, const std::string& b);

}  // namespace vel
