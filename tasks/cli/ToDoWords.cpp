/*
 * Translates between the words of the command line and the values stored in items. A command first
 * pulls its options out with TakeOption and TakeSwitch, which erase what they find, then asks
 * StrayOption about leftovers, so what remains are plain arguments. ReadChoice and ReadDate turn
 * words into values, the tables and IsoDate turn values back into words.
 */
#include "cli/ToDoWords.h"

#include <algorithm>
#include <cstdio>

#include <velcore/DateParts.h>
#include <velcore/DateText.h>

namespace tasks {

// The position in the table is the stored value, so reordering the words would change the meaning
// of existing items.
const char* const kPriorityWords[4] = {"high", "medium", "low", "none"};
const char* const kStatusWords[5] = {"none", "in-progress", "custom", "delegated", "completed"};

int ReadChoice(const std::string& word, const char* const* table, int count) {
    for (int i = 0; i < count; ++i) {
        if (word == table[i]) {
            return i;
        }
    }
    // Accepts one digit below count: with 4 words "3" gives 3 and "4" is refused. This form works
    // for tables of up to 10 words.
    if (word.size() == 1 && word[0] >= '0' && word[0] < char('0' + count)) {
        return word[0] - '0';
    }
    return -1;
}

std::string IsoDate(vel::TimeValue date) {
    if (date == 0) {
        return {};
    }
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    char text[32];
    // The month in DateParts counts from 0, so December is 11 and prints as 12.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month + 1, parts.day);
    return text;
}

std::optional<vel::TimeValue> ReadDate(const std::string& text) {
    vel::TimeValue date = 0;
    if (vel::ParseDate(text, date)) {
        return date;
    }
    // The ISO form with its dashes, as list prints it.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        // Rearranged for the parser: "2026-12-20" becomes "12/20/2026". ParseDate still decides
        // whether it is a date.
        const std::string us = text.substr(5, 2) + "/" + text.substr(8, 2) + "/" + text.substr(0, 4);
        if (vel::ParseDate(us, date)) {
            return date;
        }
    }
    return std::nullopt;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // letters would turn into blanks.
        if (uint8_t(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

std::optional<std::string> TakeOption(std::vector<std::string>& words, const std::string& name,
                                      std::string& error) {
    // Finds the first occurrence; a repeated option stays in words and is reported by StrayOption.
    const auto at = std::find(words.begin(), words.end(), "--" + name);
    if (at == words.end()) {
        return std::nullopt;
    }
    if (at + 1 == words.end()) {
        error = "--" + name + " needs a value";
        words.erase(at);
        return std::nullopt;
    }
    // Copied first, because the erase destroys the word.
    std::string value = *(at + 1);
    words.erase(at, at + 2);
    return value;
}

bool TakeSwitch(std::vector<std::string>& words, const std::string& name) {
    const auto at = std::find(words.begin(), words.end(), "--" + name);
    if (at == words.end()) {
        return false;
    }
    words.erase(at);
    return true;
}

std::optional<std::string> StrayOption(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word.rfind("--", 0) == 0) {
            return word;
        }
    }
    return std::nullopt;
}

}  // namespace tasks
