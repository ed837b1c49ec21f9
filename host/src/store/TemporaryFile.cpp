#include "store/TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/FileSystem.h"
#include "velcore/ErrorCodes.h"

namespace vel {
namespace {

// The claim: an open file description lock on the first byte, which SQLite never
// locks; it goes with the process that holds it, however that ends.
bool Claim(int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& path)
    : path_(FileSystem::TemporaryNameBeside(path)) {}

TemporaryFile::~TemporaryFile() {
    if (!kept_ && fd_ >= 0) {
        FileSystem::RemoveDatabase(path_);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

int16_t TemporaryFile::Create() {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        return FileSystem::ErrorFromErrno(errno);
    }
    return Claim(fd_) ? int16_t(kNoError) : int16_t(kErrIo);
}

bool TemporaryFile::IsClaimed(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool claimed = !Claim(fd);
    close(fd);
    return claimed;
}

}  // namespace vel
