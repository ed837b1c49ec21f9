#pragma once

#include <memory>
#include <string>

#include <velcore/ProfileFile.h>

namespace names {

// A print template's file, read only: null when it is missing, a folder, or cannot be
// read (a profile of such a file would read as empty).
std::unique_ptr<vel::ProfileFile> OpenTemplateFile(const std::string& path);

}  // namespace names
