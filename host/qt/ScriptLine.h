#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vel::qt {

// One line of a script, split into words: blanks separate words, double quotes
// keep blanks inside one ("Show Month"), \" and \\ escape inside quotes, and # starts
// a comment outside them.
struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;

    // Nullopt (with error set) for an unterminated quote or a bad escape.
    static std::optional<ScriptLine> Parse(int number, const std::string& text, std::string& error);
    bool Empty() const { return words.empty(); }
    const std::string& Command() const { return words.front(); }
    // The words after the command.
    size_t ArgCount() const { return words.size() - 1; }
    const std::string& Arg(size_t index) const { return words[index + 1]; }
};

}  // namespace vel::qt
