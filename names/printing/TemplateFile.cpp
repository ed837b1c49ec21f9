/*
 * Opens a template only after checking that the path is a regular file and that it opens for
 * reading.
 */
#include "printing/TemplateFile.h"

#include <filesystem>
#include <fstream>

namespace names {

std::unique_ptr<vel::ProfileFile> OpenTemplateFile(const std::string& path) {
    // Passing an error code keeps is_regular_file from throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    if (!std::ifstream(path, std::ios::binary).good()) {
        return nullptr;
    }
    return vel::ProfileFile::Open(path, false);
}

}  // namespace names
