#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <velcore/TimeValue.h>

#include "rules/EventAccessor.h"

namespace cal {

// One holiday of the script: its text and when it falls.
struct Holiday {
    enum class Rule {
        kOnce,        // on DATE
        kYearly,      // every M/D [from YEAR]
        kNthWeekday,  // 1st|2nd|3rd|4th|last WEEKDAY of MONTH [from YEAR]
        kBanner,      // banner DATE days N [colour R G B]
    };
    static constexpr int kLast = 5;  // the ordinal of "last"

    int line = 0;
    std::string text;
    Rule rule = Rule::kOnce;
    vel::TimeValue date = 0;  // kOnce, kBanner
    int month = 0;            // 0-11
    int day = 0;              // kYearly: 1-31
    int weekday = 0;          // kNthWeekday: 0 Sunday - 6 Saturday
    int ordinal = 0;          // kNthWeekday: 1-4, or kLast
    int fromYear = 1905;      // kYearly, kNthWeekday
    int days = 0;             // kBanner: dates the bar covers
    std::optional<Colour> colour;
};

// The readable holiday list: one holiday a line, its text, "|", and its rule; blank
// lines and lines beginning with "#" are skipped. See resources/holidays.txt.
class HolidayScript {
public:
    // Reads the file. False when it cannot be read or a line is malformed; every
    // malformed line gives one error "FILE:LINE: what is wrong".
    bool Read(const std::string& path);
    // Reads the lines of a script named name.
    bool Parse(std::string_view name, std::string_view text);

    const std::vector<Holiday>& Holidays() const { return holidays_; }
    const std::vector<std::string>& Errors() const { return errors_; }

    // One line that is not blank or a comment; nullopt with error set when malformed.
    static std::optional<Holiday> ParseLine(std::string_view line, std::string& error);

private:
    std::vector<Holiday> holidays_;
    std::vector<std::string> errors_;
};

}  // namespace cal
