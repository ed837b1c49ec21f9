#pragma once

#include <cstdint>
#include <string>

#include "velcore/KindCode.h"

namespace vel {

// Makes a new, empty store file in one step: the file is built under a temporary
// name beside path and then moved to path without replacing anything, so that a
// failure never leaves a half-made file and never overwrites one. Its backup, a copy
// of the empty store, is put beside it unless a backup is there already; later
// backups then only ever take in what changed.
class NewStoreFile {
public:
    // 0, kErrFileExists, or the error of building the file.
    static int16_t Create(const std::string& path, const std::string& backupPath, KindCode kind,
                          int indexCount, const std::string& indexLayout);
};

}  // namespace vel
