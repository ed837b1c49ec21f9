/*
 * Builds the strings that calendar views show for dates, and shortens or fills in text for them.
 * The functions keep no state; each returns a new string. Cutting works on UTF-8 bytes, where a
 * byte of the form 10xxxxxx continues the character before it.
 */
#include "views/ViewText.h"

#include <velcore/DateParts.h>
#include <velcore/DateText.h>

namespace cal {

std::string ViewText::MonthTitle(vel::TimeValue t, int style) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    const std::string year = std::to_string(parts.year);
    switch (style) {
        case 0:
            return vel::MonthName(parts.month, vel::NameForm::kFull) + " " + year;
        case 1:
            return vel::MonthName(parts.month, vel::NameForm::kShort) + " " + year;
        default:
            // Months count from 0 here, so December is 11 and needs the 1 added. Any style other
            // than 0 or 1 ends up in this shortest form.
            return std::to_string(parts.month + 1) + "/" + year;
    }
}

std::string ViewText::DateTitle(vel::TimeValue t, int style) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    const std::string dayAndYear = std::to_string(parts.day) + ", " + std::to_string(parts.year);
    switch (style) {
        case 0:
            return vel::MonthName(parts.month, vel::NameForm::kFull) + " " + dayAndYear;
        case 1:
            return vel::MonthName(parts.month, vel::NameForm::kShort) + " " + dayAndYear;
        default:
            return vel::FormatDate(t);
    }
}

// Each round takes one lead byte and the continuation bytes after it, so a two-byte "é" counts
// once and is not split. A count beyond the text's length returns all of it.
std::string ViewText::FirstCharacters(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && (uint8_t(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    return std::string(text.substr(0, end));
}

std::string ViewText::Elided(const vel::HostFont& font, std::string_view text, int width) {
    if (vel::TextWidth(font, text) <= width) {
        return std::string(text);
    }
    static constexpr std::string_view kEllipsis = "\u2026";
    // The longest beginning that leaves room for the ellipsis, found by halving.
    size_t low = 0;
    size_t high = text.size();
    while (low < high) {
        // Rounding up is what lets the search advance: between 4 and 5 it tries 5, whereas
        // rounding down would try 4 again without end.
        size_t middle = (low + high + 1) / 2;
        while (middle > low && (uint8_t(text[middle]) & 0xC0) == 0x80) {
            --middle;
        }
        if (middle == low) {
            break;
        }
        std::string candidate(text.substr(0, middle));
        candidate += kEllipsis;
        if (vel::TextWidth(font, candidate) <= width) {
            low = middle;
        } else {
            high = middle - 1;
            while (high > low && (uint8_t(text[high]) & 0xC0) == 0x80) {
                --high;
            }
        }
    }
    // A low above 0 was measured together with the ellipsis, so only at 0 is it still open whether
    // the ellipsis fits alone.
    if (low == 0 && vel::TextWidth(font, kEllipsis) > width) {
        return {};
    }
    std::string shown(text.substr(0, low));
    // A word cut after a blank leaves the blank out.
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    return shown + std::string(kEllipsis);
}

// A format without "%s" comes back unchanged, and the value is dropped.
std::string ViewText::Fill(std::string_view format, std::string_view value) {
    std::string text(format);
    const size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string ViewText::Fill(std::string_view format, std::string_view first,
                           std::string_view second) {
    // The second value goes where the format says, not where the first put a "%s".
    const size_t at = format.find("%s");
    if (at == std::string_view::npos) {
        return std::string(format);
    }
    // Only the rest of the format is searched for the second place: "%s to %s" with "5%s" and "9"
    // gives "5%s to 9". If the format has a single "%s", the second value is left out.
    return std::string(format.substr(0, at)) + std::string(first) +
           Fill(format.substr(at + 2), second);
}

}  // namespace cal
