/*
 * Answers repeated checks of a path from the remembered verdict, good or bad, while stat shows the
 * same file state, and asks IsCalendarFile otherwise.
 */
#include "notifier/core/CalendarFileCache.h"

#include <sys/stat.h>

#include "notifier/core/CalendarFileCheck.h"

namespace vel::notify {
namespace {

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool CalendarFileCache::Check(const std::string& path, std::string& reason) {
    struct stat info;
    // Taken before the check, so that a change while it runs shows at the next one.
    if (path.empty() || path.front() != '/' || ::stat(path.c_str(), &info) != 0) {
        // No verdict is kept for a relative path or one that stat fails on; an older verdict is
        // dropped too.
        seen_.erase(path);
        return IsCalendarFile(path, reason);
    }
    if (const auto found = seen_.find(path); found != seen_.end()) {
        const Seen& seen = found->second;
        if (seen.device == info.st_dev && seen.inode == info.st_ino && seen.size == info.st_size &&
            Same(seen.modified, info.st_mtim) && Same(seen.changed, info.st_ctim)) {
            reason = seen.reason;
            return seen.calendar;
        }
    }
    Seen seen{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, false, {}};
    seen.calendar = IsCalendarFile(path, seen.reason);
    reason = seen.reason;
    // With 256 paths held, the map is emptied before the new one goes in, so it never grows past
    // the limit.
    if (seen_.size() >= kMaxPaths) {
        seen_.clear();
    }
    seen_[path] = std::move(seen);
    return seen_[path].calendar;
}

}  // namespace vel::notify
