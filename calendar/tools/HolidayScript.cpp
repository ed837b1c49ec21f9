/*
 * Turns the text of a holiday list into Holiday records, collecting one message for each malformed
 * line instead of stopping at the first. Read loads the whole file, Parse cuts it into numbered
 * lines, and ParseLine splits a line at its bar and hands the words after it to a RuleReader. The
 * reader's methods share one cursor, next_, and fill the Holiday as they go; an empty string from
 * them means success. A partly filled Holiday is dropped by ParseLine when an error comes back.
 * HolidayWriter builds events from the finished records and relies on the ranges checked here.
 */
#include "tools/HolidayScript.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <velcore/DateParts.h>
#include <velcore/DateText.h>

#include "rules/EventFields.h"

namespace cal {
namespace {

// The most text an event keeps.
constexpr size_t kMaxText = kTextBuffer - 1;
// The bounds of a "from" year. The first equals the default of Holiday::fromYear, so a rule
// without "from" starts in the earliest year that could be written.
constexpr int kFirstYear = 1905;
constexpr int kLastYear = 2038;
constexpr int kMaxBannerDays = 366;

// Carriage returns count as blanks, so lines ending in CR LF read like those ending in LF. The
// result is a view into text and must not outlive it.
std::string_view Trim(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return {};
    }
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (true) {
        at = text.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return words;
        }
        // The last word may have no blank after it; find_first_of then gives npos, and the minimum
        // ends the word at the end of the text.
        const size_t end = std::min(text.find_first_of(" \t\r", at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
}

std::string Lower(std::string_view word) {
    std::string lower(word);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string Quoted(std::string_view word) {
    std::string quoted = "\"";
    quoted.append(word).append("\"");
    return quoted;
}

// The whole word must be the number: "12x" stops at the x and is refused, as are an empty word, a
// leading "+" and a value too large for int. A minus sign is accepted, so callers check the lower
// bound themselves.
std::optional<int> Number(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// An English name from the host's list (weekdays or months), any case; -1 when none.
template <typename NameOf>
int FindName(std::string_view word, int count, NameOf nameOf) {
    const std::string lower = Lower(word);
    for (int i = 0; i < count; ++i) {
        if (Lower(nameOf(i)) == lower) {
            return i;
        }
    }
    return -1;
}

// Gives 1-4, or 5 for "last", which has to stay equal to Holiday::kLast; 0 means the word is no
// ordinal, which Read uses to tell the rules apart.
int Ordinal(std::string_view word) {
    const std::string lower = Lower(word);
    const char* const ordinals[] = {"1st", "2nd", "3rd", "4th", "last"};
    for (int i = 0; i < 5; ++i) {
        if (lower == ordinals[i]) {
            return i + 1;
        }
    }
    return 0;
}

// Reads the rule's words into the holiday; "" when they are well formed, else what
// is wrong.
class RuleReader {
public:
    // The words must not be empty, because Read looks at the first one unchecked; ParseLine makes
    // sure of that. They are views into the script line, which has to outlive the reader.
    RuleReader(std::vector<std::string_view> words, Holiday& holiday)
        : words_(std::move(words)), holiday_(holiday) {}

    std::string Read() {
        const std::string kind = Lower(words_[0]);
        next_ = 1;
        std::string error;
        if (kind == "on") {
            holiday_.rule = Holiday::Rule::kOnce;
            error = ReadDate(holiday_.date);
        } else if (kind == "every") {
            holiday_.rule = Holiday::Rule::kYearly;
            error = ReadYearly();
        } else if (Ordinal(kind) != 0) {
            holiday_.rule = Holiday::Rule::kNthWeekday;
            holiday_.ordinal = Ordinal(kind);
            error = ReadNthWeekday();
        } else if (kind == "banner") {
            holiday_.rule = Holiday::Rule::kBanner;
            error = ReadBanner();
        } else {
            return "unknown rule " + Quoted(words_[0]) +
                   "; a rule begins with on, every, 1st, 2nd, 3rd, 4th, last or banner";
        }
        if (!error.empty()) {
            return error;
        }
        // The rule readers leave a word they do not know where it is, so a misspelt option such as
        // "form 1990" ends up here as an error instead of being ignored.
        if (next_ < words_.size()) {
            return "unexpected " + Quoted(words_[next_]) + " after the rule";
        }
        return {};
    }

private:
    std::optional<std::string_view> Take() {
        if (next_ >= words_.size()) {
            return std::nullopt;
        }
        return words_[next_++];
    }

    // Only the script's word is lowered for the comparison, so the keyword has to be passed in
    // lower case.
    std::string Expect(std::string_view keyword) {
        const std::optional<std::string_view> word = Take();
        if (!word || Lower(*word) != keyword) {
            return "expected " + Quoted(keyword) +
                   (word ? " before " + Quoted(*word) : " at the end");
        }
        return {};
    }

    std::string ReadDate(vel::TimeValue& date) {
        const std::optional<std::string_view> word = Take();
        if (!word) {
            return "a date (YYYY-MM-DD) is missing";
        }
        if (!vel::ParseDate(*word, date)) {
            return Quoted(*word) + " is no date of 1905-2038";
        }
        return {};
    }

    // Both bounds are inclusive, and value is written only on success, so a default in it survives
    // a failure.
    std::string ReadNumber(int& value, int low, int high, std::string_view what) {
        const std::optional<std::string_view> word = Take();
        if (!word) {
            return std::string(what) + " is missing";
        }
        const std::optional<int> number = Number(*word);
        if (!number || *number < low || *number > high) {
            return std::string(what) + " " + Quoted(*word) + " is not a number from " +
                   std::to_string(low) + " to " + std::to_string(high);
        }
        value = *number;
        return {};
    }

    // An optional "from YEAR".
    std::string ReadFromYear() {
        if (next_ >= words_.size() || Lower(words_[next_]) != "from") {
            return {};
        }
        ++next_;
        return ReadNumber(holiday_.fromYear, kFirstYear, kLastYear, "the year");
    }

    std::string ReadYearly() {
        const std::optional<std::string_view> word = Take();
        if (!word) {
            return "a month/day is missing after \"every\"";
        }
        const size_t slash = word->find('/');
        const std::optional<int> month =
            slash == std::string_view::npos ? std::nullopt : Number(word->substr(0, slash));
        const std::optional<int> day =
            slash == std::string_view::npos ? std::nullopt : Number(word->substr(slash + 1));
        // The day has only its lower bound checked here; its upper bound depends on the year,
        // which is read further on.
        if (!month || !day || *month < 1 || *month > 12 || *day < 1) {
            return Quoted(*word) + " is no month/day";
        }
        // The script counts months from 1, the date functions from 0: "12/25" is stored as month
        // 11, day 25.
        holiday_.month = *month - 1;
        holiday_.day = *day;
        if (std::string error = ReadFromYear(); !error.empty()) {
            return error;
        }
        // The first year must have the date. "every 2/29" fails because 1905 has no 29 February,
        // while "every 2/29 from 1908" passes.
        if (*day > vel::DaysInMonth(holiday_.month, holiday_.fromYear)) {
            return Quoted(*word) + " is no date in " + std::to_string(holiday_.fromYear);
        }
        return {};
    }

    std::string ReadNthWeekday() {
        const std::optional<std::string_view> weekday = Take();
        holiday_.weekday =
            weekday ? FindName(*weekday, 7, [](int i) { return vel::WeekdayName(i); }) : -1;
        if (holiday_.weekday < 0) {
            return weekday ? Quoted(*weekday) + " is no weekday" : "a weekday is missing";
        }
        if (std::string error = Expect("of"); !error.empty()) {
            return error;
        }
        const std::optional<std::string_view> month = Take();
        holiday_.month = month ? FindName(*month, 12, [](int i) { return vel::MonthName(i); }) : -1;
        if (holiday_.month < 0) {
            return month ? Quoted(*month) + " is no month" : "a month is missing";
        }
        // No day needs checking, as every month has at least four of each weekday. A "last" rule
        // accepted here can still be refused by HolidayWriter, which needs a year with five of
        // them.
        return ReadFromYear();
    }

    std::string ReadBanner() {
        if (std::string error = ReadDate(holiday_.date); !error.empty()) {
            return error;
        }
        if (std::string error = Expect("days"); !error.empty()) {
            return error;
        }
        if (std::string error = ReadNumber(holiday_.days, 1, kMaxBannerDays, "the number of days");
            !error.empty()) {
            return error;
        }
        // The first date counts as a day, so 3 days reach 2 days past it. The sum is made in 64
        // bits because it could wrap in a 32-bit time value and pass the check.
        if (uint64_t(holiday_.date) + uint64_t(holiday_.days - 1) * vel::kSecondsPerDay >
            vel::kLastValidDate) {
            return "the banner runs past 31 December 2038";
        }
        if (next_ >= words_.size()) {
            return {};
        }
        const std::string word = Lower(words_[next_]);
        if (word != "colour" && word != "color") {
            return {};
        }
        // Once the colour word is there, all three numbers are required; their upper bound of
        // 65535 lets the casts below keep each value whole.
        ++next_;
        int red = 0, green = 0, blue = 0;
        for (auto [value, name] : {std::pair{&red, "red"}, {&green, "green"}, {&blue, "blue"}}) {
            if (std::string error = ReadNumber(*value, 0, 65535, name); !error.empty()) {
                return error;
            }
        }
        holiday_.colour = Colour{uint16_t(red), uint16_t(green), uint16_t(blue)};
        return {};
    }

    std::vector<std::string_view> words_;
    Holiday& holiday_;
    size_t next_ = 0;
};

}  // namespace

bool HolidayScript::Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors_.push_back(path + ": cannot be read");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(path, text.str());
}

// Lines and errors are added to those of earlier calls on the same object, so the result is true
// only if none of them has left an error. Well-formed lines are kept even when others fail.
bool HolidayScript::Parse(std::string_view name, std::string_view text) {
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so that the number in an error is
        // the line's place in the file.
        ++number;
        const std::string_view content = Trim(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        std::string error;
        std::optional<Holiday> holiday = ParseLine(content, error);
        if (!holiday) {
            errors_.push_back(std::string(name) + ":" + std::to_string(number) + ": " + error);
            continue;
        }
        holiday->line = number;
        holidays_.push_back(std::move(*holiday));
    }
    return errors_.empty();
}

std::optional<Holiday> HolidayScript::ParseLine(std::string_view line, std::string& error) {
    // The first bar splits the line, so the text itself cannot contain one.
    const size_t bar = line.find('|');
    if (bar == std::string_view::npos) {
        error = "no \"|\" between the text and its rule";
        return std::nullopt;
    }
    Holiday holiday;
    holiday.text = std::string(Trim(line.substr(0, bar)));
    if (holiday.text.empty()) {
        error = "no text before \"|\"";
        return std::nullopt;
    }
    if (holiday.text.size() > kMaxText) {
        error = "the text is longer than " + std::to_string(kMaxText) + " bytes";
        return std::nullopt;
    }
    for (char c : holiday.text) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative, and
        // accented letters would be taken for control characters. A tab inside the text is
        // refused.
        if (uint8_t(c) < 0x20 || c == 0x7F) {
            error = "the text holds a control character";
            return std::nullopt;
        }
    }
    std::vector<std::string_view> words = Words(line.substr(bar + 1));
    if (words.empty()) {
        error = "no rule after \"|\"";
        return std::nullopt;
    }
    error = RuleReader(std::move(words), holiday).Read();
    if (!error.empty()) {
        return std::nullopt;
    }
    return holiday;
}

}  // namespace cal
