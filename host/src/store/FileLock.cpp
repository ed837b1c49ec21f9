#include "store/FileLock.h"

#include <fcntl.h>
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

// Far past SQLite's lock bytes (at 1 GiB) and past any file this suite writes.
constexpr off_t kPresenceByte = off_t(1) << 62;
constexpr off_t kSessionByte = kPresenceByte + 1;

struct OpenFile {
    int fd = -1;
    int writeFd = -1;
    int users = 0;
    bool session = false;
};

using FileKey = std::pair<uint64_t, uint64_t>;

struct Registry {
    std::mutex mutex;
    std::map<FileKey, OpenFile> files;
};

// Never destroyed: a store closed by a destructor that runs after main returns still
// finds it.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// F_OFD_SETLK of one byte; true when the lock was set.
bool Lock(int fd, short type, off_t byte) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The read lock of the presence byte that every opening holds. Another program
// asking whether it is alone holds the byte's write lock for a moment: the read lock
// is tried again for a while before the file counts as in use.
bool LockPresence(int fd) {
    constexpr int kTries = 2000;  // a millisecond apart
    for (int tries = 0;; ++tries) {
        if (Lock(fd, F_RDLCK, kPresenceByte)) {
            return true;
        }
        if ((errno != EAGAIN && errno != EACCES) || tries == kTries) {
            return false;
        }
        usleep(1000);
    }
}

int16_t OpenError(int error) {
    return FileSystem::ErrorFromErrno(error) == kErrFileNotFound ? kErrFileNotFound : kErrIo;
}

int OpenForWriting(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CLOEXEC);
}

}  // namespace

int16_t FileLock::Acquire(const std::string& path, bool writable, bool session) {
    Release();
    // stat before open: a descriptor opened and closed again here could drop the
    // locks of another store of this process on the same file.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return OpenError(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return kErrIsFolder;
    }
    if (!S_ISREG(st.st_mode)) {
        return kErrNotRecordFile;
    }
    const FileKey key{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    const bool known = registry.files.count(key) != 0;
    OpenFile& file = registry.files[key];
    if (!known) {
        file.fd = writable ? OpenForWriting(path) : -1;
        if (file.fd >= 0) {
            file.writeFd = file.fd;
        } else {
            file.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (file.fd < 0 || !LockPresence(file.fd)) {
            const int16_t status = file.fd < 0                          ? OpenError(errno)
                                   : errno == EAGAIN || errno == EACCES ? int16_t(kErrInUse)
                                                                        : int16_t(kErrIo);
            if (file.fd >= 0) {
                close(file.fd);
            }
            registry.files.erase(key);
            return status;
        }
    }
    if (session) {
        if (file.session) {
            return kErrInUse;
        }
        if (file.writeFd < 0) {
            file.writeFd = OpenForWriting(path);
        }
        if (file.writeFd < 0) {
            const int16_t status = FileSystem::ErrorFromErrno(errno);
            if (file.users == 0) {
                close(file.fd);
                registry.files.erase(key);
            }
            return status;
        }
        if (!Lock(file.writeFd, F_WRLCK, kSessionByte)) {
            const int error = errno;
            if (file.users == 0) {
                if (file.writeFd != file.fd) {
                    close(file.writeFd);
                }
                close(file.fd);
                registry.files.erase(key);
            }
            return error == EAGAIN || error == EACCES ? kErrInUse : kErrIo;
        }
        file.session = true;
    }
    ++file.users;
    fd_ = file.fd;
    writeFd_ = file.writeFd;
    device_ = key.first;
    inode_ = key.second;
    session_ = session;
    return kNoError;
}

bool FileLock::IsAlone() const {
    if (fd_ < 0 || fd_ != writeFd_) {
        return false;
    }
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = registry.files.find({device_, inode_});
    if (found == registry.files.end() || found->second.users != 1) {
        return false;
    }
    // The write lock is granted only when no other descriptor anywhere holds the byte;
    // it then goes back to the read lock every opening holds.
    if (!Lock(fd_, F_WRLCK, kPresenceByte)) {
        return false;
    }
    Lock(fd_, F_RDLCK, kPresenceByte);
    return true;
}

void FileLock::Release() {
    if (fd_ < 0) {
        return;
    }
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = registry.files.find({device_, inode_});
    fd_ = -1;
    writeFd_ = -1;
    if (found == registry.files.end()) {
        return;
    }
    OpenFile& file = found->second;
    if (session_) {
        Lock(file.writeFd, F_UNLCK, kSessionByte);
        file.session = false;
        session_ = false;
    }
    if (--file.users == 0) {
        if (file.writeFd >= 0 && file.writeFd != file.fd) {
            close(file.writeFd);
        }
        close(file.fd);
        registry.files.erase(found);
    }
}

}  // namespace vel
