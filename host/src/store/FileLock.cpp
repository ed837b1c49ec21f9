#include "store/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "store/FileSystem.h"
#include "velcore/ErrorCodes.h"

namespace vel {
namespace {

struct OpenFile {
    int fd = -1;
    int users = 0;
    bool exclusive = false;
};

using FileKey = std::pair<uint64_t, uint64_t>;

struct Registry {
    std::mutex mutex;
    std::map<FileKey, OpenFile> files;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

int16_t FileLock::Acquire(const std::string& path, bool exclusive) {
    Release();
    // stat before open: a descriptor opened and closed again here could drop the
    // locks of another store of this process on the same file.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return FileSystem::ErrorFromErrno(errno) == kErrFileNotFound ? kErrFileNotFound : kErrIo;
    }
    if (!S_ISREG(st.st_mode)) {
        return kErrNotRecordFile;
    }
    const FileKey key{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = registry.files.find(key);
    if (found != registry.files.end()) {
        OpenFile& file = found->second;
        if (exclusive && file.exclusive) {
            return kErrInUse;
        }
        if (exclusive && flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
            return errno == EWOULDBLOCK ? kErrInUse : kErrIo;
        }
        file.exclusive = file.exclusive || exclusive;
        ++file.users;
        fd_ = file.fd;
    } else {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return FileSystem::ErrorFromErrno(errno) == kErrFileNotFound ? kErrFileNotFound
                                                                         : kErrIo;
        }
        if (exclusive && flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            return error == EWOULDBLOCK ? kErrInUse : kErrIo;
        }
        registry.files[key] = OpenFile{fd, 1, exclusive};
        fd_ = fd;
    }
    device_ = key.first;
    inode_ = key.second;
    exclusive_ = exclusive;
    return kNoError;
}

void FileLock::Release() {
    if (fd_ < 0) {
        return;
    }
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = registry.files.find({device_, inode_});
    fd_ = -1;
    if (found == registry.files.end()) {
        return;
    }
    OpenFile& file = found->second;
    if (exclusive_) {
        flock(file.fd, LOCK_UN);
        file.exclusive = false;
    }
    if (--file.users == 0) {
        close(file.fd);
        registry.files.erase(found);
    }
}

}  // namespace vel
