#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <unordered_map>

namespace vel::notify {

// IsCalendarFile remembered per path for as long as the path names the same file,
// unchanged (device, inode, size, modification and change times), so that a
// calendar's stream of alarms opens its file once rather than once an alarm.
class CalendarFileCache {
public:
    // Paths remembered at most; past it they are forgotten all at once.
    static constexpr size_t kMaxPaths = 256;

    bool Check(const std::string& path, std::string& reason);

private:
    struct Seen {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool calendar = false;
        std::string reason;
    };

    std::unordered_map<std::string, Seen> seen_;
};

}  // namespace vel::notify
