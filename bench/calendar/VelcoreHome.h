#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace bench {

// A home of its own for one run of velcore, empty but for a copy of a calendar file as
// its default calendar and the preferences of a session that closed with that
// calendar open and no window (without them a first start asks which calendar to
// open). The clock is pinned to a date of the history, 2026-12-20 9:00. The home goes
// with the object.
class VelcoreHome {
public:
    VelcoreHome(const std::string& folder, const std::string& calendar);
    ~VelcoreHome();
    VelcoreHome(const VelcoreHome&) = delete;
    VelcoreHome& operator=(const VelcoreHome&) = delete;

    // Runs velcore --offscreen with the script, timing it to the first output line
    // that begins with mark.
    ChildRun Run(const std::string& script, const std::string& mark) const;
    // What the last run wrote on standard error.
    std::string Errors() const;

private:
    std::string path_;
    std::vector<std::string> environment_;
};

}  // namespace bench
