#pragma once

#include <optional>
#include <string>
#include <vector>

#include <velcore/TimeValue.h>

namespace tasks {

// The words velcore-todo reads and prints: priorities, statuses, dates, one-line
// texts, and the options of a command's words.
extern const char* const kPriorityWords[4];
extern const char* const kStatusWords[5];

// A word of the table, or its number; -1 for neither.
int ReadChoice(const std::string& word, const char* const* table, int count);
// "2026-12-20"; empty for 0, no date.
std::string IsoDate(vel::TimeValue date);
// A date of 1905-2038 in any form the host's parser reads, or ISO with dashes.
std::optional<vel::TimeValue> ReadDate(const std::string& text);
// Tabs and line breaks of a text become blanks, so that an item stays on its line.
std::string OneLine(std::string text);

// Takes "--name value" out of words; nullopt when absent, and error set when the
// value is missing.
std::optional<std::string> TakeOption(std::vector<std::string>& words, const std::string& name,
                                      std::string& error);
bool TakeSwitch(std::vector<std::string>& words, const std::string& name);
// The first word left that looks like an option, for the message about it.
std::optional<std::string> StrayOption(const std::vector<std::string>& words);

}  // namespace tasks
