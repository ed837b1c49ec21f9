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

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
};

// A month's name, or a beginning of it at least three letters long ("Dec", "Sept").
int MonthOfName(std::string_view word) {
    if (word.size() < 3) {
        return 0;
    }
    for (int month = 0; month < 12; ++month) {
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
    scan.Take('.');
    return true;
}

// Two-digit years stand for 1939-2038, the years a date can have.
bool TakeYear(TextScanner& scan, int& year) {
    const size_t digits = scan.TakeDigits(year);
    if (digits == 2) {
        year += year >= 39 ? 1900 : 2000;
        return true;
    }
    return digits == 4;
}

bool TakeDayOrMonth(TextScanner& scan, int& value) {
    const size_t digits = scan.TakeDigits(value);
    return digits == 1 || digits == 2;
}

// "12/20/2026", "12-20-26" and "2026-12-20".
bool TakeNumericDate(TextScanner& scan, CalendarDate& date) {
    const size_t start = scan.Position();
    int first = 0;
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
    scan.Seek(start);
    return TakeDayOrMonth(scan, date.month) && scan.Take(separator) &&
           TakeDayOrMonth(scan, date.day) && scan.Take(separator) && TakeYear(scan, date.year);
}

// "Dec 20 2026", "December 20, 2026".
bool TakeMonthFirstDate(TextScanner& scan, CalendarDate& date) {
    if (!TakeMonthName(scan, date.month) || scan.SkipBlanks() == 0 ||
        !TakeDayOrMonth(scan, date.day)) {
        return false;
    }
    const bool comma = scan.Take(',');
    return (scan.SkipBlanks() > 0 || comma) && TakeYear(scan, date.year);
}

// "20 December 2026", "20 Dec 2026".
bool TakeDayFirstDate(TextScanner& scan, CalendarDate& date) {
    return TakeDayOrMonth(scan, date.day) && scan.SkipBlanks() > 0 &&
           TakeMonthName(scan, date.month) && scan.SkipBlanks() > 0 && TakeYear(scan, date.year);
}

bool TakeDate(std::string_view text, CalendarDate& date) {
    TextScanner scan(text);
    scan.SkipBlanks();
    if (dates::IsLetter(scan.Peek())) {
        if (!TakeMonthFirstDate(scan, date)) {
            return false;
        }
    } else {
        const size_t start = scan.Position();
        if (!TakeNumericDate(scan, date)) {
            scan.Seek(start);
            if (!TakeDayFirstDate(scan, date)) {
                return false;
            }
        }
    }
    scan.SkipBlanks();
    return scan.AtEnd();
}

}  // namespace

bool ParseDate(std::string_view text, TimeValue& out) {
    CalendarDate date;
    if (!TakeDate(text, date)) {
        return false;
    }
    if (date.year < kFirstYear || date.year > kLastYear || date.month < 1 || date.month > 12 ||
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
