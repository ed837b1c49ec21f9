#include "velcore/CsvWriter.h"

namespace vel {

void CsvWriter::Field(std::string_view text) {
    if (lineStarted_) {
        text_ += separator_;
    }
    lineStarted_ = true;
    const bool quote = text.find_first_of(std::string{separator_, '"', '\r', '\n'}) !=
                           std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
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
    text_ += "\r\n";
    lineStarted_ = false;
}

std::string CsvWriter::Take() {
    std::string taken = std::move(text_);
    text_.clear();
    return taken;
}

}  // namespace vel
