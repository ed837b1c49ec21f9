#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

// Reads the whole file at path into out: 0, or the error code of the failure
// (kErrFileNotFound, kErrIsFolder, kErrIo, …); kErrFieldTooLarge for a file beyond
// maxBytes, which is not read further.
VEL_EXPORT int16_t ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes);

// The error code of an errno value: kErrFileNotFound, kErrWriteProtected,
// kErrIsFolder, kErrDiskFull or kErrIo.
VEL_EXPORT int16_t ErrorCodeOfErrno(int error);

// The error code of a failure (an errno value) on the file at path: kErrIsFolder when
// path is a folder, else kErrFileNotFound, kErrWriteProtected, kErrDiskFull or kErrIo.
VEL_EXPORT int16_t ErrorCodeOf(const std::string& path, int error);

// A file written from its start in pieces. The first failure is kept and the pieces
// after it are dropped; Close tells it (0 when everything was written).
class VEL_EXPORT FileWriter {
public:
    explicit FileWriter(const std::string& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void Write(std::string_view bytes);
    int16_t Status() const { return status_; }
    int16_t Close();

private:
    std::FILE* file_ = nullptr;
    int16_t status_ = 0;
};

}  // namespace vel
