#include "store/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/RandomIdentity.h"
#include "velcore/ErrorCodes.h"

namespace vel {

int16_t FileSystem::ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return kErrFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrWriteProtected;
        case ENOSPC:
        case EDQUOT:
            return kErrDiskFull;
        case EEXIST:
            return kErrFileExists;
        case ENOMEM:
            return kErrOutOfMemory;
        default:
            return kErrIo;
    }
}

std::string FileSystem::FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

bool FileSystem::Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool FileSystem::CanWrite(const std::string& path) {
    return access(path.c_str(), W_OK) == 0 && access(FolderOf(path).c_str(), W_OK) == 0;
}

std::string FileSystem::TemporaryNameBeside(const std::string& path) {
    static const char kHex[] = "0123456789abcdef";
    std::string name = path + ".tmp-";
    for (const char byte : RandomIdentity().substr(0, 6)) {
        name += kHex[uint8_t(byte) >> 4];
        name += kHex[uint8_t(byte) & 15];
    }
    return name;
}

void FileSystem::SyncFolderOf(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    fsync(fd);
    close(fd);
}

void FileSystem::RemoveDatabase(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        unlink((path + suffix).c_str());
    }
}

}  // namespace vel
