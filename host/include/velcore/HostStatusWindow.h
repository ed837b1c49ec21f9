#pragma once

#include <cstddef>
#include <string>

#include "velcore/Export.h"

namespace vel {

class HostDialogs;

// The status window of a long task over n of total items, its text the host's
// string 6113 filled with both numbers: it opens at the first item, shows the count
// at every fifth, and the last count once more before it closes. Its Cancel stops
// the task at the next Step. Closes when destroyed.
class VEL_EXPORT HostStatusWindow {
public:
    static constexpr int kProgressString = 6113;

    // Through the shell's dialogs and the host's module.
    HostStatusWindow();
    HostStatusWindow(HostDialogs& dialogs, std::string format);
    ~HostStatusWindow();
    HostStatusWindow(const HostStatusWindow&) = delete;
    HostStatusWindow& operator=(const HostStatusWindow&) = delete;

    // Item n (from 1) of total is done; false once Cancel was pressed.
    bool Step(size_t n, size_t total);
    void Close();
    bool IsOpen() const { return open_; }

private:
    std::string Text(size_t n, size_t total) const;

    HostDialogs& dialogs_;
    std::string format_;
    bool open_ = false;
    size_t shown_ = 0;
};

}  // namespace vel
