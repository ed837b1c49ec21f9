/*
 * Checks the nesting of an iCalendar text in one pass over its lines and cuts out the components
 * that stand directly inside a VCALENDAR. Open components are kept on a stack, and an END must
 * name the one on top. The first problem goes to Fail, which records it and discards the chunks,
 * and the pass ends there.
 */
#include "ical/IcalChunks.h"

#include <cctype>

namespace cal {
namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

// The keyword must be given in upper case, as only the line's letters are raised: "begin:vevent"
// matches "BEGIN:".
bool StartsWithUpper(std::string_view line, std::string_view keyword) {
    if (line.size() < keyword.size()) {
        return false;
    }
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(line[i])) != keyword[i]) {
            return false;
        }
    }
    return true;
}

// The component name of a "BEGIN:NAME" or "END:NAME" line, "" when it is neither.
std::string NameAfter(std::string_view line, std::string_view keyword) {
    // A line of the keyword alone has no name and counts as neither. Trailing blanks are cut
    // below, so "END:VEVENT " still closes a VEVENT.
    if (line.size() <= keyword.size() || !StartsWithUpper(line, keyword)) {
        return {};
    }
    std::string_view name = line.substr(keyword.size());
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
        name.remove_suffix(1);
    }
    return Upper(name);
}

}  // namespace

void IcalChunks::Fail(size_t line, const std::string& why) {
    problem_ = "line " + std::to_string(line) + ": " + why;
    // Chunks found before the problem are dropped too, so a text is never taken in part.
    chunks_.clear();
}

IcalChunks::IcalChunks(std::string_view text) {
    // The line is kept for messages, the offset for cutting the chunk once its END is found.
    struct Open {
        std::string name;
        size_t line;
        size_t offset;
    };
    std::vector<Open> open;
    size_t lineNumber = 0;
    size_t logical = 0;  // the length of the content line being unfolded
    bool seenContent = false;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        // A last line without a line break ends at the end of the text, which also ends the loop.
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++lineNumber;
        const size_t offset = pos;
        pos = next;
        const bool folded = !line.empty() && (line.front() == ' ' || line.front() == '\t');
        // Folded pieces add up: a line of 75 bytes and a folded one of 75 make 150. Any other line
        // starts the count again, so the limit holds for the content line as a whole.
        logical = folded ? logical + line.size() : line.size();
        if (logical > kMaxLineBytes) {
            Fail(lineNumber, "a line longer than 1 MB");
            return;
        }
        if (line.find('\0') != std::string_view::npos) {
            Fail(lineNumber, "a line with a zero byte; this is not an iCalendar file");
            return;
        }
        // Skipped only after the length and zero byte checks, which folded lines must pass too. A
        // folded " BEGIN:VEVENT" is the rest of some value and opens nothing.
        if (folded || line.empty()) {
            continue;
        }
        if (std::string name = NameAfter(line, "BEGIN:"); !name.empty()) {
            if (open.empty() && name != "VCALENDAR") {
                Fail(lineNumber, "BEGIN:" + name + " outside a VCALENDAR");
                return;
            }
            // Tested before the push, so the stack never holds more than kMaxDepth components.
            if (open.size() >= kMaxDepth) {
                Fail(lineNumber, "components nested too deep");
                return;
            }
            open.push_back({std::move(name), lineNumber, offset});
            seenContent = true;
            continue;
        }
        if (std::string name = NameAfter(line, "END:"); !name.empty()) {
            if (open.empty()) {
                Fail(lineNumber, "END:" + name + " without its BEGIN");
                return;
            }
            // Both names are in upper case by now, so a BEGIN and END that differ only in case
            // still match.
            if (open.back().name != name) {
                Fail(lineNumber, "END:" + name + " inside " + open.back().name + " begun on line " +
                                     std::to_string(open.back().line));
                return;
            }
            // Two open components mean one directly inside the calendar. A VALARM in a VEVENT
            // closes at depth three and stays part of its parent's chunk. The chunk runs from its
            // BEGIN through the line break after its END, and is taken before the pop because it
            // needs the top entry.
            if (open.size() == 2) {
                chunks_.push_back({name, text.substr(open.back().offset, next - open.back().offset),
                                   open.back().line});
            }
            // Only the VCALENDAR itself is left, so a whole calendar ends here; another may
            // follow, and its chunks join the same list.
            if (open.size() == 1) {
                ++calendars_;
            }
            open.pop_back();
            continue;
        }
        // Content outside any calendar; seenContent tells text after a calendar from a file that
        // never began one.
        if (open.empty()) {
            Fail(lineNumber, seenContent ? "text after END:VCALENDAR"
                                         : "this is not an iCalendar file (no BEGIN:VCALENDAR)");
            return;
        }
    }
    // The innermost open component is named, as its END is the first one missing.
    if (!open.empty()) {
        Fail(lineNumber, "the file ends inside " + open.back().name + " begun on line " +
                             std::to_string(open.back().line));
        return;
    }
    // Reached without a calendar only when the text is empty or has nothing but blank and folded
    // lines.
    if (calendars_ == 0) {
        Fail(lineNumber, "this is not an iCalendar file (no BEGIN:VCALENDAR)");
    }
}

}  // namespace cal
