#pragma once

#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

// Writes the lines of an exchange file as CsvReader reads them: a field is quoted
// when it holds the separator, a quote, a line break or blanks at its ends, or begins
// with a byte-order mark, its quotes doubled; a line of one empty field is written
// "" so that it is not read as blank; lines end with CR LF.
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
    int fieldsInLine_ = 0;
    bool lastFieldEmpty_ = false;
    std::string text_;
};

}  // namespace vel
