// libFuzzer entry for the date and time parsers. The first byte chooses how a date is
// read; the rest is the text. A date read is a midnight of the range asked for, and
// its display text reads back as the same date; a time found lies inside the text and
// inside the day.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "velcore/DateText.h"
#include "velcore/TimeConstants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vel::fuzz::Expect;
    if (size == 0) {
        return 0;
    }
    const uint8_t how = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    vel::DateReading reading;
    reading.dayFirst = (how & 1) != 0;
    reading.anyYear = (how & 2) != 0;
    reading.defaultYear = (how & 4) != 0 ? 2026 : 0;
    vel::TimeValue date = 0;
    if (vel::ParseDate(text, date, reading)) {
        Expect(date % vel::kSecondsPerDay == 0, "date", "a date read is a midnight");
        vel::TimeValue again = 1;
        vel::DateReading monthFirst;
        monthFirst.anyYear = reading.anyYear;
        Expect(vel::ParseDate(vel::FormatDate(date), again, monthFirst) && again == date,
               "date", "a date's display text reads back as the date");
    }

    vel::SetUses24HourClock((how & 8) != 0);
    const size_t limit = (how >> 4) * 4;
    const vel::LeadingTime time = vel::ParseLeadingTime(text, limit);
    if (time.found) {
        Expect(time.length > 0 && time.length <= text.size() && time.length <= limit, "time",
               "a time found lies within the text and the limit");
        Expect(time.secondsOfDay < vel::kSecondsPerDay, "time", "a time is inside the day");
        const vel::LeadingTime again = vel::ParseLeadingTime(vel::FormatTime(time.secondsOfDay));
        Expect(again.found && again.secondsOfDay == time.secondsOfDay, "time",
               "a time's display text reads back as the time");
    } else {
        Expect(time.length == 0 && time.secondsOfDay == 0, "time", "no time consumes nothing");
    }
    return 0;
}
