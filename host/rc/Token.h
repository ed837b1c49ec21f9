#pragma once

#include <cstdint>
#include <string>

namespace vel::rc {

// One lexical unit of a resource script. Line ends are tokens of their own, because
// a statement is one line.
struct Token {
    enum class Kind { kWord, kNumber, kString, kOpenBrace, kCloseBrace, kEndOfLine, kEndOfFile };

    Kind kind = Kind::kEndOfFile;
    std::string text;    // the word, or the string with its escapes resolved
    int64_t number = 0;  // for numbers
    int line = 0;
};

}  // namespace vel::rc
