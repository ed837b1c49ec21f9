/*
 * Keeps the register of windows as files in one folder, where a socket's name holds the window's
 * class and handle. Listing and finding go by these names alone, so an entry may belong to a
 * program that has ended; RemoveIfStale finds out by connecting to it. The file .lock serves
 * twice: it is locked while handles are given out or stale entries removed, and its content is the
 * last handle given. Prepare creates the folder and has to succeed before the lock file can be
 * relied on.
 */
#include "messaging/WindowFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "messaging/Sockets.h"
#include "velcore/Diagnostics.h"

namespace vel::messaging {
namespace {

// Makes each level in turn: "/a/b/" tries "/a", then "/a/b", then "/a/b/", which exists by then.
bool MakeFolders(const std::string& path) {
    std::string partial;
    size_t start = 0;
    while (start < path.size()) {
        const size_t slash = path.find('/', start + 1);
        partial = path.substr(0, slash == std::string::npos ? path.size() : slash);
        start = slash == std::string::npos ? path.size() : slash;
        if (partial.empty()) {
            continue;
        }
        // EEXIST also comes back when a plain file has the name; Prepare notices that with stat.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// "NOTIFY.000A" → class "NOTIFY", handle 10.
std::optional<WindowFolder::Entry> ParseName(const std::string& folder, const std::string& name) {
    const size_t dot = name.rfind('.');
    // The dot and four digits make 5. A dot at the start is refused, which turns away ".lock",
    // whose length would fit.
    if (dot == std::string::npos || dot == 0 || name.size() - dot != 5) {
        return std::nullopt;
    }
    const std::string className = name.substr(0, dot);
    // Only upper-case classes and digits pass, so an accepted name is exactly the one SocketPath
    // makes for that class and handle.
    if (WindowFolder::CanonicalClass(className) != className) {
        return std::nullopt;
    }
    unsigned handle = 0;
    for (size_t i = dot + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::islower(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        // "01F3" goes 0, 1, 16 + 15 = 31, 31 * 16 + 3 = 499.
        handle = handle * 16 +
                 unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    if (handle == 0) {
        return std::nullopt;
    }
    return WindowFolder::Entry{className, WindowHandle(handle), folder + name};
}

}  // namespace

// Waits until the lock is free. On failure fd_ stays empty, so whoever makes a Lock must ask
// Held() before relying on it.
WindowFolder::Lock::Lock(const WindowFolder& folder) {
    const std::string path = folder.Path() + ".lock";
    // The file is not truncated, because NextHandle keeps its counter there. O_NOFOLLOW makes the
    // open fail if the name is a symbolic link.
    fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd_) {
        DebugPrintf("messages: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    // Others hold it only for a few file operations.
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            DebugPrintf("messages: cannot lock %s: %s", path.c_str(), std::strerror(errno));
            fd_.Reset();
            return;
        }
    }
}

// The closing slash lets the other methods append file names directly. An empty path stays empty,
// so that Prepare refuses it instead of taking "/".
WindowFolder::WindowFolder(std::string path) : path_(std::move(path)) {
    if (!path_.empty() && path_.back() != '/') {
        path_ += '/';
    }
}

bool WindowFolder::Prepare(std::string& error) const {
    if (path_.empty() || path_.front() != '/') {
        error = "the message folder \"" + path_ + "\" is not an absolute path";
        return false;
    }
    if (!MakeFolders(path_)) {
        error = "cannot make the message folder " + path_ + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (::stat(path_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "the message folder " + path_ + " is not a folder";
        return false;
    }
    // The owner of a folder can change its mode and replace its entries, so a folder of another
    // user is refused whatever its mode.
    if (info.st_uid != ::geteuid()) {
        error = "the message folder " + path_ + " belongs to user " + std::to_string(info.st_uid);
        return false;
    }
    // The mask picks the rights of group and others: 0755 gives 0055 and is set to 0700, while
    // 0700 gives 0 and is left alone.
    if ((info.st_mode & 0077) != 0 && ::chmod(path_.c_str(), 0700) != 0) {
        error = "cannot close the message folder " + path_ + " to others";
        return false;
    }
    return true;
}

// An empty result means the name is refused. With no dot or slash allowed, a class cannot lead out
// of the folder, and the last dot of a file name is the one before the handle. "Notify" becomes
// "NOTIFY"; "my.class" is refused.
std::string WindowFolder::CanonicalClass(std::string_view className) {
    if (className.empty() || className.size() > kMaxClassNameBytes) {
        return {};
    }
    std::string canonical;
    for (const char c : className) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '-') {
            return {};
        }
        canonical += char(std::toupper(u));
    }
    return canonical;
}

std::vector<WindowFolder::Entry> WindowFolder::List() const {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(path_.c_str());
    if (dir == nullptr) {
        // A folder that cannot be opened looks the same to callers as one without windows.
        return entries;
    }
    while (const dirent* item = ::readdir(dir)) {
        if (std::optional<Entry> entry = ParseName(path_, item->d_name)) {
            entries.push_back(*entry);
        }
    }
    ::closedir(dir);
    // readdir gives no particular order; sorting makes the result the same for the same set of
    // windows.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.handle < b.handle; });
    return entries;
}

std::optional<WindowFolder::Entry> WindowFolder::Find(WindowHandle handle) const {
    for (const Entry& entry : List()) {
        if (entry.handle == handle) {
            return entry;
        }
    }
    return std::nullopt;
}

std::string WindowFolder::SocketPath(const std::string& className, WindowHandle handle) const {
    char suffix[8];
    // Four upper-case digits are what ParseName expects: handle 10 becomes ".000A".
    std::snprintf(suffix, sizeof suffix, ".%04X", unsigned(handle));
    return path_ + className + suffix;
}

// A missing title file gives an empty title. Only the first line counts, cut to the limit in
// bytes.
std::string WindowFolder::ReadTitle(const Entry& entry) const {
    std::ifstream in(TitlePath(entry), std::ios::binary);
    std::string title;
    std::getline(in, title);
    return title.substr(0, kMaxWindowTitleBytes);
}

bool WindowFolder::WriteTitle(const Entry& entry, std::string_view title) const {
    std::ofstream out(TitlePath(entry), std::ios::binary | std::ios::trunc);
    out.write(title.data(), std::streamsize(title.size()));
    return static_cast<bool>(out);
}

// Taking the lock as a parameter makes the caller hold one, as two programs could otherwise read
// the same counter. Counting goes on from the last handle instead of taking the lowest free one,
// so a handle just given up is not reused at once. With 41 stored and 42 in use, the result is 43.
WindowHandle WindowFolder::NextHandle(const Lock& lock) const {
    std::set<WindowHandle> used;
    for (const Entry& entry : List()) {
        used.insert(entry.handle);
    }
    char text[16] = {};
    const ssize_t length = ::pread(lock.Descriptor(), text, sizeof text - 1, 0);
    // An empty or unreadable counter counts as 0, so the first handle is 1.
    unsigned last = length > 0 ? unsigned(std::strtoul(text, nullptr, 10)) : 0;
    for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
        // After 0xFFFF comes 1, since 0 means no window. The 0xFFFF tries therefore meet each
        // handle once, and 0 is returned only when all are in use.
        last = last >= 0xFFFF ? 1 : last + 1;
        if (used.count(WindowHandle(last)) == 0) {
            const std::string written = std::to_string(last) + "\n";
            if (::ftruncate(lock.Descriptor(), 0) != 0 ||
                ::pwrite(lock.Descriptor(), written.data(), written.size(), 0) !=
                    ssize_t(written.size())) {
                // Only the counter is lost here; the handle was found free in the folder and is
                // still given out.
                DebugPrintf("messages: cannot keep the handle counter: %s", std::strerror(errno));
            }
            return WindowHandle(last);
        }
    }
    return 0;
}

// Takes the lock itself, so it must not be called with a Lock held: flock treats a second open of
// the file as another holder, and the program would wait for itself. False means that the entry
// was left alone.
bool WindowFolder::RemoveIfStale(const Entry& entry) const {
    Lock lock(*this);
    if (!lock.Held()) {
        return false;
    }
    struct stat info;
    if (::lstat(entry.socketPath.c_str(), &info) != 0) {
        // An entry that is already gone counts as removed.
        return errno == ENOENT;
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
        return false;
    }
    int error = 0;
    UniqueFd probe = ConnectTo(entry.socketPath, error);
    // Only ECONNREFUSED shows that nobody listens. EAGAIN, for one, comes from a live window with
    // a full backlog, so other errors leave the entry in place.
    if (probe || error != ECONNREFUSED) {
        return false;
    }
    Remove(entry);
    DebugPrintf("messages: removed the stale socket %s", entry.socketPath.c_str());
    return true;
}

// Takes no lock, because RemoveIfStale calls it while holding one. Files that are already missing
// are passed over.
void WindowFolder::Remove(const Entry& entry) const {
    ::unlink(entry.socketPath.c_str());
    ::unlink(TitlePath(entry).c_str());
}

}  // namespace vel::messaging
