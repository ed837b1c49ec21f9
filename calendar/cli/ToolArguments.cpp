/*
 * Splits the words of a command once, in the constructor, into positional words and options, then
 * turns single words into typed values on request. The split and the readers share error_: a
 * failing reader returns nullopt and overwrites it, while a successful one leaves it as it was, so
 * a filled error_ doesn't mean that the last read failed. OnlyOptions also reports an error left
 * by the constructor, so call it before the readers, which could replace that text.
 */
#include "cli/ToolArguments.h"

#include <algorithm>
#include <charconv>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/MenuResource.h>

#include "core/CalendarIds.h"

namespace cal {
namespace {

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted.append(text).append("\"");
    return quoted;
}

}  // namespace

// The names in valued carry no dashes. With valued {"date"}, the words "add --date 2026-12-20
// --json" give the positional "add", the option date with its value, and json without one.
ToolArguments::ToolArguments(std::vector<std::string> words, std::vector<std::string> valued) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "--" alone and single-dash words such as "-x" count as positional; "--" doesn't end the
        // options.
        if (word.size() <= 2 || word.compare(0, 2, "--") != 0) {
            positional_.push_back(word);
            continue;
        }
        const std::string name = word.substr(2);
        if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
            options_.push_back({name, std::nullopt});
            continue;
        }
        if (i + 1 >= words.size()) {
            error_ = "--" + name + " needs a value";
            options_.push_back({name, std::nullopt});
            continue;
        }
        // The next word is taken whatever it looks like: in "--date --json", "--json" becomes the
        // date's value.
        options_.push_back({name, words[++i]});
    }
}

// The first of repeated options wins. An option given without a value also reads as nullopt;
// Switch tells it from an absent one.
std::optional<std::string> ToolArguments::Option(std::string_view name) const {
    for (const auto& [option, value] : options_) {
        if (option == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool ToolArguments::Switch(std::string_view name) const {
    return std::any_of(options_.begin(), options_.end(),
                       [name](const auto& option) { return option.first == name; });
}

bool ToolArguments::OnlyOptions(const std::vector<std::string>& names) {
    if (!error_.empty()) {
        return false;
    }
    for (const auto& [option, value] : options_) {
        if (std::find(names.begin(), names.end(), option) == names.end()) {
            error_ = "unknown option --" + option;
            return false;
        }
    }
    return true;
}

std::optional<vel::TimeValue> ToolArguments::ReadDate(const std::string& text,
                                                      std::string_view what) {
    vel::TimeValue date = 0;
    if (!vel::ParseDate(text, date)) {
        error_ = std::string(what) + " " + Quoted(text) + " is no date of 1905-2038";
        return std::nullopt;
    }
    return date;
}

std::optional<vel::TimeValue> ToolArguments::ReadTime(const std::string& text,
                                                      std::string_view what) {
    const vel::LeadingTime time = vel::ParseLeadingTime(text, text.size());
    // The parser may stop before the end of the text, so the length test refuses a time with
    // anything after it.
    if (!time.found || time.length != text.size()) {
        error_ = std::string(what) + " " + Quoted(text) + " is no time of day";
        return std::nullopt;
    }
    return time.secondsOfDay;
}

std::optional<vel::RecordId> ToolArguments::ReadId(const std::string& text) {
    vel::RecordId id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars skips no blanks and takes no plus sign; an empty or overflowing number sets
    // error, and "12x" stops short of the end.
    if (error != std::errc() || end != text.data() + text.size() || id == 0) {
        error_ = "the id " + Quoted(text) + " is no record id";
        return std::nullopt;
    }
    return id;
}

std::optional<vel::TimeValue> ToolArguments::ReadMinutes(const std::string& text,
                                                         std::string_view what) {
    // 142560 minutes. The limit is tested before the multiplication below, whose largest result is
    // then 8553600 seconds.
    constexpr uint32_t kMostMinutes = 99 * 24 * 60;
    uint32_t minutes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
    if (error != std::errc() || end != text.data() + text.size() || minutes > kMostMinutes) {
        error_ = std::string(what) + " " + Quoted(text) + " is no number of minutes from 0 to " +
                 std::to_string(kMostMinutes);
        return std::nullopt;
    }
    return vel::TimeValue(minutes) * 60;
}

std::optional<int16_t> ToolArguments::ReadRepeat(const std::string& text,
                                                 const vel::ResourceModule* module) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A word that is a number as a whole is judged only as one: "12" is refused here and never
    // compared with the captions.
    if (error == std::errc() && end == text.data() + text.size()) {
        if (number >= 1 && number <= 11) {
            return int16_t(number);
        }
        error_ = "the repeat type " + text + " is not one of 1-11";
        return std::nullopt;
    }
    std::vector<vel::MenuResource::Item> items;
    // A menu that can't be loaded leaves items empty, so the word is refused below like an unknown
    // caption.
    if (vel::Guarded(nullptr,
                     [&] { items = vel::MenuResource::Load(module, kRepeatMenu).items; })) {
        vel::ClearPendingError();
    }
    std::string captions;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].caption == text) {
            // The type is the caption's position counted from 1, so the third item gives 3;
            // reordering the menu would change what a caption means.
            return int16_t(i + 1);
        }
        captions += (i == 0 ? "" : ", ") + Quoted(items[i].caption);
    }
    error_ = "the repeat type " + Quoted(text) + " is none of 1-11 or " + captions;
    return std::nullopt;
}

}  // namespace cal
