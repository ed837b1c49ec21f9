/*
 * Reads a date typed as text and turns it into a TimeValue. TakeDate looks at the first non-blank
 * character: a letter leads to the month-first reading, anything else to the numeric reading and
 * then, from the same position, to the day-first one. The readers share one TextScanner and fill a
 * CalendarDate, checking only its form, and the whole text must be used up. ParseDate then checks
 * the ranges and lets DatePartsToSeconds do the conversion.
 */
#include <string_view>

#include "dates/TextScanner.h"
#include "velcore/DateParts.h"
#include "velcore/DateText.h"

namespace vel {

using dates::EqualsIgnoringCase;
using dates::TextScanner;

namespace {

constexpr int kFirstYear = 1905;
constexpr int kLastYear = 2038;

// Zero marks a field not read yet; a zero left in any of them fails the range checks in ParseDate.
struct CalendarDate {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
};

// The year a date without one takes; 0 when a year is needed.
int DefaultYearOf(const DateReading& how) {
    return how.defaultYear;
}

// A month's name, or a beginning of it at least three letters long ("Dec", "Sept").
int MonthOfName(std::string_view word) {
    if (word.size() < 3) {
        return 0;
    }
    for (int month = 0; month < 12; ++month) {
        // MonthName counts months from 0, while the result counts from 1 so that 0 can mean no
        // match. Three letters are enough to tell all the names apart ("Jun", "Jul"), so the first
        // match is the only one.
        const std::string name = MonthName(month);
        if (word.size() <= name.size() &&
            EqualsIgnoringCase(word, std::string_view(name).substr(0, word.size()))) {
            return month + 1;
        }
    }
    return 0;
}

bool TakeMonthName(TextScanner& scan, int& month) {
    month = MonthOfName(scan.TakeWord());
    if (month == 0) {
        return false;
    }
    // The period is optional, so "Dec. 20" reads like "Dec 20".
    scan.Take('.');
    return true;
}

// Two-digit years stand for 1939-2038, the years a date can have.
bool TakeYear(TextScanner& scan, int& year) {
    // TakeDigits consumes the whole run, so "20261" counts five digits and is refused rather than
    // read as 2026 with a digit left over.
    const size_t digits = scan.TakeDigits(year);
    if (digits == 2) {
        year += year >= 39 ? 1900 : 2000;
        return true;
    }
    return digits == 4;
}

// Checks the digit count only: "45" passes here and is refused by the range checks in ParseDate.
bool TakeDayOrMonth(TextScanner& scan, int& value) {
    const size_t digits = scan.TakeDigits(value);
    return digits == 1 || digits == 2;
}

// "12/20/2026", "12-20-26" and "2026-12-20"; "20/12/2026" day first; "12/20" with a
// default year.
bool TakeNumericDate(TextScanner& scan, CalendarDate& date, const DateReading& how) {
    const size_t start = scan.Position();
    int first = 0;
    // A look ahead: the length of the first number and the separator after it decide the form.
    // Without a separator the date is still untouched, which leaves it clean for TakeDayFirstDate.
    const size_t firstDigits = scan.TakeDigits(first);
    const char separator = scan.Peek();
    if (separator != '/' && separator != '-') {
        return false;
    }
    scan.Take(separator);
    if (firstDigits == 4 && separator == '-') {
        date.year = first;
        return TakeDayOrMonth(scan, date.month) && scan.Take('-') && TakeDayOrMonth(scan, date.day);
    }
    // Not year first, so the number is read again as a day or month, which also refuses runs of
    // three or more digits, as in "2026/12/20".
    scan.Seek(start);
    // The references send the numbers straight to their fields: "5/12" is May 12, or 5 December
    // with dayFirst.
    int& first_ = how.dayFirst ? date.day : date.month;
    int& second = how.dayFirst ? date.month : date.day;
    if (!TakeDayOrMonth(scan, first_) || !scan.Take(separator) || !TakeDayOrMonth(scan, second)) {
        return false;
    }
    // A second separator promises a year, so "12/20/" fails even when there is a default year.
    if (scan.Take(separator)) {
        return TakeYear(scan, date.year);
    }
    date.year = DefaultYearOf(how);
    return date.year != 0;
}

// The year after a named date's day, or the default year when the text ends there.
bool TakeNamedYear(TextScanner& scan, CalendarDate& date, const DateReading& how, bool spaced) {
    const size_t start = scan.Position();
    scan.SkipBlanks();
    if (scan.AtEnd() && DefaultYearOf(how) != 0) {
        date.year = DefaultYearOf(how);
        return true;
    }
    // The year is read from where the caller stopped, so the caller must have skipped the blanks
    // already.
    scan.Seek(start);
    return spaced && TakeYear(scan, date.year);
}

// "Dec 20 2026", "December 20, 2026".
bool TakeMonthFirstDate(TextScanner& scan, CalendarDate& date, const DateReading& how) {
    if (!TakeMonthName(scan, date.month) || scan.SkipBlanks() == 0 ||
        !TakeDayOrMonth(scan, date.day)) {
        return false;
    }
    const bool comma = scan.Take(',');
    const size_t afterComma = scan.Position();
    // A comma separates as well as a blank does, so "December 20,2026" is accepted.
    const bool spaced = scan.SkipBlanks() > 0 || comma;
    scan.Seek(afterComma);
    if (!spaced) {
        return TakeNamedYear(scan, date, how, false);
    }
    scan.SkipBlanks();
    return TakeNamedYear(scan, date, how, true);
}

// "20 December 2026", "20 Dec 2026".
bool TakeDayFirstDate(TextScanner& scan, CalendarDate& date, const DateReading& how) {
    if (!TakeDayOrMonth(scan, date.day) || scan.SkipBlanks() == 0 ||
        !TakeMonthName(scan, date.month)) {
        return false;
    }
    const bool spaced = scan.SkipBlanks() > 0;
    return TakeNamedYear(scan, date, how, spaced);
}

bool TakeDate(std::string_view text, CalendarDate& date, const DateReading& how) {
    TextScanner scan(text);
    scan.SkipBlanks();
    if (dates::IsLetter(scan.Peek())) {
        if (!TakeMonthFirstDate(scan, date, how)) {
            return false;
        }
    } else {
        const size_t start = scan.Position();
        if (!TakeNumericDate(scan, date, how)) {
            scan.Seek(start);
            // Needs a blank after the day, so it can't succeed on text where the numeric reading
            // got past a separator and wrote into date.
            if (!TakeDayFirstDate(scan, date, how)) {
                return false;
            }
        }
    }
    scan.SkipBlanks();
    return scan.AtEnd();
}

}  // namespace

bool ParseDate(std::string_view text, TimeValue& out) {
    return ParseDate(text, out, DateReading{});
}

// Leaves out unchanged on failure. The day is checked here because DatePartsToSeconds would carry
// February 30 over into March instead of refusing it.
bool ParseDate(std::string_view text, TimeValue& out, const DateReading& how) {
    CalendarDate date;
    if (!TakeDate(text, date, how)) {
        return false;
    }
    // The wider range takes in the partial year 2040; its dates after 6 February don't fit a
    // TimeValue and are refused by DatePartsToSeconds.
    const int firstYear = how.anyYear ? 1904 : kFirstYear;
    const int lastYear = how.anyYear ? 2040 : kLastYear;
    if (date.year < firstYear || date.year > lastYear || date.month < 1 || date.month > 12 ||
        date.day < 1 || date.day > DaysInMonth(date.month - 1, date.year)) {
        return false;
    }
    DateParts parts;
    parts.year = int16_t(date.year);
    parts.month = int16_t(date.month - 1);
    parts.day = int16_t(date.day);
    return DatePartsToSeconds(parts, out);
}

}  // namespace vel
