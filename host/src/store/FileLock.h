#pragma once

#include <cstdint>
#include <string>

namespace vel {

// A descriptor on a store file, and with it the file's advisory lock.
//
// A read-write store takes the file with flock(LOCK_EX | LOCK_NB) until it closes, so
// a second open, in this process or another, is refused. Within one process the
// descriptor is shared by every store on the same file and closed only when the last
// of them lets go: closing any descriptor of a file drops the process's POSIX locks
// on it, and SQLite's own locks are POSIX locks.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Returns 0, kErrFileNotFound, kErrNotRecordFile (not a plain file), kErrInUse or
    // kErrIo. exclusive takes the lock.
    int16_t Acquire(const std::string& path, bool exclusive);
    // Call only once the store's SQLite connections are closed.
    void Release();
    bool IsHeld() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    bool exclusive_ = false;
};

}  // namespace vel
