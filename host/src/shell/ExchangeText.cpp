/*
 * Converts between the text of exchange fields and the program's dates, times and characters. The
 * date readers split the text with ReadThree, put the parts in their own order and let DateOf
 * check them, so the two layouts differ only in which number is the month. A date that can't be
 * read comes back as 0, while an unreadable time comes back as no value. The writers go the other
 * way through DateParts, whose month counts from 0.
 */
#include "velcore/ExchangeText.h"

#include <cstdio>

#include "velcore/DateParts.h"
#include "velcore/DateText.h"

namespace vel {
namespace {

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Three numbers separated by one of "/-.", the same twice; false otherwise.
bool ReadThree(std::string_view text, int (&out)[3], int (&digits)[3]) {
    text = Trim(text);
    char separator = 0;
    size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        int value = 0;
        int count = 0;
        // Five digits at most keep value far from overflow. A sixth digit is left where a
        // separator or the end must be, so the text is refused.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && count < 5) {
            value = value * 10 + (text[at] - '0');
            ++count;
            ++at;
        }
        if (count == 0) {
            return false;
        }
        out[part] = value;
        digits[part] = count;
        if (part == 2) {
            break;
        }
        if (at >= text.size()) {
            return false;
        }
        const char c = text[at];
        if ((c != '/' && c != '-' && c != '.') || (separator != 0 && c != separator)) {
            return false;
        }
        separator = c;
        ++at;
    }
    return at == text.size();
}

TimeValue DateOf(int month, int day, int year, int yearDigits) {
    if (yearDigits == 2) {
        // Two-digit years fall in 1939 to 2038: 38 becomes 2038 and 39 becomes 1939.
        year += year <= 38 ? 2000 : 1900;
    } else if (yearDigits != 4) {
        return 0;
    }
    // The month is checked before DaysInMonth is called, so that function gets only 0 to 11.
    if (month < 1 || month > 12 || day < 1 || year < 1904 || year > 2039 ||
        day > DaysInMonth(month - 1, year)) {
        return 0;
    }
    DateParts parts;
    parts.year = int16_t(year);
    parts.month = int16_t(month - 1);
    parts.day = int16_t(day);
    TimeValue t = 0;
    return DatePartsToSeconds(parts, t) ? t : 0;
}

std::string Numbers(const char* format, int a, int b, int c) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

TimeValue ReadDateMDY(std::string_view text) {
    int n[3];
    int digits[3];
    if (!ReadThree(text, n, digits) || digits[0] > 2 || digits[1] > 2) {
        return 0;
    }
    return DateOf(n[0], n[1], n[2], digits[2]);
}

TimeValue ReadDateDMY(std::string_view text) {
    int n[3];
    int digits[3];
    if (!ReadThree(text, n, digits) || digits[0] > 2 || digits[1] > 2) {
        return 0;
    }
    return DateOf(n[1], n[0], n[2], digits[2]);
}

std::optional<TimeValue> ReadTimeOfDay(std::string_view text) {
    text = Trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    const LeadingTime time = ParseLeadingTime(text, text.size());
    // Text left over after the time makes the whole field unreadable. Midnight is 0 seconds, so
    // failure needs the empty optional.
    if (!time.found || time.length != text.size()) {
        return std::nullopt;
    }
    return time.secondsOfDay;
}

char ReadFirstChar(std::string_view text) {
    text = Trim(text);
    return text.empty() ? '\0' : text.front();
}

std::string WriteDateMDY(TimeValue t) {
    DateParts parts;
    SecondsToDateParts(t, parts);
    return Numbers("%d/%d/%04d", parts.month + 1, parts.day, parts.year);
}

std::string WriteDateDMY(TimeValue t) {
    DateParts parts;
    SecondsToDateParts(t, parts);
    return Numbers("%d/%d/%04d", parts.day, parts.month + 1, parts.year);
}

std::string WriteTime(TimeValue t) {
    const TimeValue seconds = TimeOfDay(t);
    char text[16];
    // Seconds are dropped, not rounded: 49559 is 13:45:59 and is written as "13:45".
    std::snprintf(text, sizeof text, "%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60));
    return text;
}

std::string WriteEmpty() {
    return {};
}

std::string WriteString(std::string_view text) {
    return std::string(text);
}

}  // namespace vel
