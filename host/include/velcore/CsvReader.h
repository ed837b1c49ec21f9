#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"

namespace vel {

// Reads the lines of an exchange file: comma-, semicolon- or tab-separated values as
// RFC 4180 gives them. UTF-8, with or without a byte-order mark; fields in double
// quotes may hold separators, doubled quotes and line breaks; lines end with CR LF or
// LF. Blank lines are skipped. The reader works on bytes held in memory and never
// reads past them, so that any input can be given to it (it is fuzzed).
class VEL_EXPORT CsvReader {
public:
    // Why reading stopped before the end.
    enum class Problem {
        kNone,
        kNotText,          // bytes that are not UTF-8, or a NUL
        kOpenQuote,        // a quoted field that is never closed
        kAfterQuote,       // something other than a separator or line end after a closing quote
        kLineTooLong,      // a line longer than kMaxLineBytes
    };
    static constexpr size_t kMaxLineBytes = size_t(1) << 20;

    // separator 0: the one of ',', ';' and '\t' that the first line uses most, ',' when
    // it uses none.
    explicit CsvReader(std::string_view bytes, char separator = 0);

    char Separator() const { return separator_; }
    // The next line's fields into fields; false at the end or at a problem.
    bool Next(std::vector<std::string>& fields);
    Problem Trouble() const { return problem_; }
    // The line (from 1, as a text editor counts them) where the last line read began,
    // or where the problem is.
    size_t LineNumber() const { return lineNumber_; }
    // The problem in words, for a message: "line 3: a quoted field is not closed".
    std::string TroubleText() const;

    // The separator the first line of bytes uses most.
    static char GuessSeparator(std::string_view bytes);

private:
    std::string_view bytes_;
    size_t at_ = 0;
    size_t line_ = 1;  // the line of at_
    size_t lineNumber_ = 0;
    char separator_;
    Problem problem_ = Problem::kNone;
};

}  // namespace vel
