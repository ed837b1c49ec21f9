#include "velcore/CsvWriter.h"

namespace vel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void CsvWriter::Field(std::string_view text) {
    if (lineStarted_) {
        text_ += separator_;
    }
    lineStarted_ = true;
    ++fieldsInLine_;
    lastFieldEmpty_ = text.empty();
    // A field that would read back otherwise goes in quotes: one holding the
    // separator, a quote or a line break, one with blanks at its ends, and one that
    // begins with what a reader takes for a byte-order mark.
    const bool quote = text.find_first_of(std::string{separator_, '"', '\r', '\n'}) !=
                           std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' ')) ||
                       text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (!quote) {
        text_ += text;
        return;
    }
    text_ += '"';
    for (const char c : text) {
        if (c == '"') {
            text_ += '"';
        }
        text_ += c;
    }
    text_ += '"';
}

void CsvWriter::EndLine() {
    // A line of one empty field would be a blank line, which a reader skips.
    if (fieldsInLine_ == 1 && lastFieldEmpty_) {
        text_ += "\"\"";
    }
    text_ += "\r\n";
    lineStarted_ = false;
    fieldsInLine_ = 0;
}

std::string CsvWriter::Take() {
    std::string taken = std::move(text_);
    text_.clear();
    return taken;
}

}  // namespace vel
