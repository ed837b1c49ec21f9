#include "prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "velcore/runtime/PrivateFolders.h"

namespace vel::prefs {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

bool Fail(std::string& error, const std::string& what) {
    error = what + ": " + std::strerror(errno);
    return false;
}

// Writes and flushes the temporary file; on failure it is removed again.
bool WriteTemporary(const std::string& temporary, std::string_view bytes, mode_t mode,
                    std::string& error) {
    // A leftover of an earlier crash with the same process id is cleared first;
    // O_EXCL then refuses anything that took its place (a link, a folder).
    ::unlink(temporary.c_str());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        return Fail(error, "cannot create " + temporary);
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) {
        Fail(error, "cannot write " + temporary);
    }
    if (::close(fd) != 0 && ok) {
        ok = Fail(error, "cannot write " + temporary);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

void FlushFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Some file systems cannot flush a folder; the rename has happened by now, so
    // there is nothing left to undo either way.
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        if (!MakePrivateFolders(folder.string(), ec)) {
            error = "cannot make the folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    }
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    if (!WriteTemporary(temporary, bytes, mode, error)) {
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot replace " + path);
        ::unlink(temporary.c_str());
        return false;
    }
    FlushFolder(folder);
    return true;
}

}  // namespace vel::prefs
