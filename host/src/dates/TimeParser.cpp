#include <algorithm>
#include <string_view>

#include "dates/TextScanner.h"
#include "velcore/DateText.h"

namespace vel {

using dates::EqualsIgnoringCase;
using dates::TextScanner;

namespace {

enum class Meridiem { kNone, kAm, kPm };

// "am" or "pm" as a word of its own, after optional blanks; the scanner stays put
// when there is none, so that "9:30 amber" leaves " amber" to the caller.
Meridiem TakeMeridiem(TextScanner& scan) {
    const size_t start = scan.Position();
    scan.SkipBlanks();
    const std::string_view word = scan.TakeWord();
    if (EqualsIgnoringCase(word, "am")) {
        return Meridiem::kAm;
    }
    if (EqualsIgnoringCase(word, "pm")) {
        return Meridiem::kPm;
    }
    scan.Seek(start);
    return Meridiem::kNone;
}

// The hour and minute of a time at the scanner, both clock forms; false when the
// text there is no time.
bool TakeTime(TextScanner& scan, int& hour, int& minute) {
    const size_t hourDigits = scan.TakeDigits(hour);
    if (hourDigits == 0 || hourDigits > 2) {
        return false;
    }
    minute = 0;
    const bool hasMinutes = scan.Take(':');
    if (hasMinutes && scan.TakeDigits(minute) != 2) {
        return false;
    }
    const Meridiem meridiem = TakeMeridiem(scan);
    if (minute > 59) {
        return false;
    }
    if (meridiem == Meridiem::kNone) {
        // A bare number ("2 apples") is no time.
        return hasMinutes && hour <= 23;
    }
    if (hour < 1 || hour > 12) {
        return false;
    }
    hour = hour % 12 + (meridiem == Meridiem::kPm ? 12 : 0);
    return true;
}

}  // namespace

LeadingTime ParseLeadingTime(std::string_view text, size_t maxChars) {
    TextScanner scan(text);
    scan.SkipBlanks();
    int hour = 0;
    int minute = 0;
    // The whole text is read so that a time cut by the limit ("12:30am" with room
    // for "12:30") is seen as cut and not taken as a shorter time.
    if (!TakeTime(scan, hour, minute) || scan.Position() > maxChars) {
        return {};
    }
    scan.SkipBlanks();
    LeadingTime result;
    result.found = true;
    result.secondsOfDay = TimeValue(hour * kSecondsPerHour + minute * kSecondsPerMinute);
    result.length = std::min(scan.Position(), maxChars);
    return result;
}

}  // namespace vel
