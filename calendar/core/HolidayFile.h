#pragma once

#include <cstdint>
#include <string>

namespace cal {

class CalendarApp;
class CalendarStore;

// The holiday calendar shipped with the plug-in, "HOLIDAYS.CL": an ordinary calendar
// whose events every new calendar receives while "Use Holiday File" is on. Nothing
// links the two files afterwards.
class HolidayFile {
public:
    explicit HolidayFile(CalendarApp& app);

    // The user's own copy beside the plug-in when there is one, else the installed file.
    const std::string& Path() const { return path_; }

    // Copies every event of the holiday file into target, a file just created and
    // still closed, in one update, and closes both files again. A holiday file that is
    // missing or cannot be opened is told to the user and nothing is copied; that
    // never stops the new calendar. Returns 0, or the error of opening or updating
    // target.
    int16_t CopyInto(CalendarStore& target);

private:
    int16_t CopyRecords(CalendarStore& holidays, CalendarStore& target);

    CalendarApp& app_;
    std::string path_;
};

}  // namespace cal
