#pragma once

#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

// Writes the lines of an exchange file as CsvReader reads them: a field is quoted
// when it holds the separator, a quote, a line break or blanks at its ends, its
// quotes doubled; lines end with CR LF.
class VEL_EXPORT CsvWriter {
public:
    explicit CsvWriter(char separator = ',') : separator_(separator) {}

    void Field(std::string_view text);
    void EndLine();
    // What was written since the last Take, handed over.
    std::string Take();
    const std::string& Text() const { return text_; }

private:
    char separator_;
    bool lineStarted_ = false;
    std::string text_;
};

}  // namespace vel
