#pragma once

#include <cstdint>
#include <string>

namespace vel {

// A descriptor on a store file, and with it the file's locks.
//
// The locks are open file description locks (F_OFD_SETLK) on two bytes far past
// anything SQLite locks or writes. Every opening holds a read lock on the presence
// byte. A document's opening holds the write lock on the session byte, so that a
// second document on the file, in this process or another, is refused; a program
// that only adds to a file beside it (a command-line tool) takes no session lock,
// and SQLite's own locks make the writers take turns. An opening that can take the
// write lock on the presence byte knows that nobody else has the file open: leftovers
// of earlier programs can then be cleared away safely.
//
// Within one process the descriptor is shared by every store on the same file and
// closed only when the last of them lets go: closing any descriptor of a file drops
// the process's POSIX locks on it, and SQLite's own locks are POSIX locks.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Returns 0, kErrFileNotFound, kErrIsFolder, kErrNotRecordFile (not a plain file),
    // kErrInUse or kErrIo. A session needs a writable file.
    int16_t Acquire(const std::string& path, bool writable, bool session);
    // Call only once the store's SQLite connections are closed.
    void Release();
    bool IsHeld() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // True when no other store, in this process or another, has the file open.
    bool IsAlone() const;

private:
    int fd_ = -1;
    // The descriptor the write locks go through; the same as fd_ when it could be
    // opened for writing.
    int writeFd_ = -1;
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    bool session_ = false;
};

}  // namespace vel
