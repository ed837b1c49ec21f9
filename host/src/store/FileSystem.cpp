/*
 * Works on paths and folders with plain POSIX calls and keeps no state between them. A database
 * under construction gets its name from TemporaryNameBeside, in the same folder as its target, so
 * a later rename or link stays within one file system; SyncFolderOf then writes that folder's
 * entries out. RemoveTemporariesOf finds leftovers by the same ".tmp-" pattern, so the two must
 * change together.
 */
#include "store/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "store/RandomIdentity.h"
#include "store/TemporaryFile.h"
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
        case EISDIR:
            return kErrIsFolder;
        case ENOMEM:
            return kErrOutOfMemory;
        default:
            return kErrIo;
    }
}

std::string FileSystem::FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    // lstat does not follow links, so a dangling symbolic link counts as existing: its name is
    // taken.
    return lstat(path.c_str(), &st) == 0;
}

namespace {

bool CanWriteOne(const std::string& path) {
    if (access(path.c_str(), W_OK) != 0) {
        return false;
    }
    // access grants root a write whatever the mode bits say, so for root the bits decide: 0444
    // gives false, 0644 true.
    if (geteuid() != 0) {
        return true;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

bool FileSystem::CanWrite(const std::string& path) {
    return CanWriteOne(path) && CanWriteOne(FolderOf(path));
}

bool FileSystem::CanCreateIn(const std::string& path) {
    return CanWriteOne(FolderOf(path));
}

std::string FileSystem::TemporaryNameBeside(const std::string& path) {
    static const char kHex[] = "0123456789abcdef";
    std::string name = path + ".tmp-";
    const Identity random = RandomIdentity();
    // Six bytes become twelve digits, high half first: 0xA7 adds "a7". Without the uint8_t cast a
    // negative char would give an index outside kHex.
    for (const char byte : BytesOf(random).substr(0, 6)) {
        name += kHex[uint8_t(byte) >> 4];
        name += kHex[uint8_t(byte) & 15];
    }
    return name;
}

// Best effort: a failure is not reported. The contents of the file itself are not synced here.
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

// The companion must lie in the folder of path, the only one read.
int FileSystem::RemoveTemporariesOf(const std::string& path, const std::string& companion) {
    DIR* folder = opendir(FolderOf(path).c_str());
    if (folder == nullptr) {
        return 0;
    }
    // The names TemporaryNameBeside gives, and what SQLite kept beside them.
    const std::string prefixes[] = {FileNameOf(path) + ".tmp-", FileNameOf(companion) + ".tmp-"};
    // Names are gathered before anything is unlinked, since readdir promises nothing about entries
    // that change during the reading.
    std::vector<std::string> found;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        for (const std::string& prefix : prefixes) {
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
                found.push_back(FolderOf(path) + "/" + name);
                break;
            }
        }
    }
    closedir(folder);
    int removed = 0;
    for (const std::string& file : found) {
        // A file another program is building still now stays, with SQLite's beside it.
        std::string built = file;
        // The claim belongs to the database, so for "a.tmp-01-wal" it is looked up on "a.tmp-01".
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const std::string_view end = suffix;
            if (built.size() > end.size() &&
                built.compare(built.size() - end.size(), end.size(), end) == 0) {
                built.resize(built.size() - end.size());
                break;
            }
        }
        if (TemporaryFile::IsClaimed(built)) {
            continue;
        }
        if (unlink(file.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace vel
