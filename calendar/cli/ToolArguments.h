#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <velcore/RecordData.h>
#include <velcore/ResourceModule.h>
#include <velcore/TimeValue.h>

namespace cal {

// The words of a velcore-cal command after its name, split into the words in their
// places and the options ("--name value", or "--name" alone for a switch), with the
// readers of the values the commands take. A reader that fails leaves what is wrong
// in Error().
class ToolArguments {
public:
    // Options that take a value; any other word beginning with "--" is a switch.
    ToolArguments(std::vector<std::string> words, std::vector<std::string> valued);

    const std::vector<std::string>& Positional() const { return positional_; }
    std::optional<std::string> Option(std::string_view name) const;
    bool Switch(std::string_view name) const;
    // True when every option is one of names.
    bool OnlyOptions(const std::vector<std::string>& names);
    const std::string& Error() const { return error_; }

    // A date of 1905-2038: "2026-12-20" and every form the host's date parser reads.
    std::optional<vel::TimeValue> ReadDate(const std::string& text, std::string_view what);
    // A time of day as the host's time parser reads it, the whole word: "9:30", "9am".
    std::optional<vel::TimeValue> ReadTime(const std::string& text, std::string_view what);
    std::optional<vel::RecordId> ReadId(const std::string& text);
    // An alarm lead in whole minutes, 0 up to 99 days.
    std::optional<vel::TimeValue> ReadMinutes(const std::string& text, std::string_view what);
    // A recurrence type: its number (1-11) or its caption in the Repeat popup of the
    // calendar's resources ("every day"), exactly as the popup shows it.
    std::optional<int16_t> ReadRepeat(const std::string& text, const vel::ResourceModule* module);

private:
    std::vector<std::string> positional_;
    std::vector<std::pair<std::string, std::optional<std::string>>> options_;
    std::string error_;
};

}  // namespace cal
