/*
 * Reads whole files into memory and writes files in pieces, turning errno values into the host's
 * error codes. FileWriter keeps its first error, so a caller can make a run of writes and look at
 * the status once, from Close.
 */
#include "velcore/FileBytes.h"

#include <sys/stat.h>

#include <cerrno>

#include "velcore/ErrorCodes.h"

namespace vel {

int16_t ErrorCodeOfErrno(int error) {
    switch (error) {
        case ENOENT:
            return kErrFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrWriteProtected;
        case EISDIR:
            return kErrIsFolder;
        case ENOSPC:
            return kErrDiskFull;
        default:
            return kErrIo;
    }
}

int16_t ErrorCodeOf(const std::string& path, int error) {
    // The path is looked at first, since a failed operation on a folder need not have left EISDIR
    // behind.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return kErrIsFolder;
    }
    return ErrorCodeOfErrno(error);
}

int16_t ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return ErrorCodeOfErrno(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return kErrIsFolder;
    }
    if (size_t(st.st_size) > maxBytes) {
        return kErrFieldTooLarge;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // Denied access while reading is an I/O error here, because the general mapping would call
        // it write protection.
        return errno == EACCES ? int16_t(kErrIo) : ErrorCodeOfErrno(errno);
    }
    // Bytes are appended to out without clearing it, so what it already holds counts towards
    // maxBytes in the loop.
    out.reserve(size_t(st.st_size));
    char buffer[1 << 16];
    size_t got = 0;
    int16_t status = kNoError;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        out.append(buffer, got);
        // Checked again while reading, because the file can grow after its size was taken.
        if (out.size() > maxBytes) {
            status = kErrFieldTooLarge;
            break;
        }
    }
    if (status == kNoError && std::ferror(file)) {
        status = kErrIo;
    }
    std::fclose(file);
    return status;
}

FileWriter::FileWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) {
        status_ = ErrorCodeOfErrno(errno);
    }
}

FileWriter::~FileWriter() {
    Close();
}

void FileWriter::Write(std::string_view bytes) {
    // A failed open also sets status_, so a null file_ never reaches fwrite.
    if (status_ != kNoError || bytes.empty()) {
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        status_ = ErrorCodeOfErrno(errno);
    }
}

int16_t FileWriter::Close() {
    if (file_ != nullptr) {
        // Buffered bytes may reach the disk only now, so a full disk can first show here. An
        // earlier error is kept, and a second call just returns the status. The destructor drops
        // that status, so callers who need it must call Close themselves.
        if (std::fclose(file_) != 0 && status_ == kNoError) {
            status_ = ErrorCodeOfErrno(errno);
        }
        file_ = nullptr;
    }
    return status_;
}

}  // namespace vel
