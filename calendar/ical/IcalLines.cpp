/*
 * Splits a component's text into names, parameters and values in one walk. The constructor gathers
 * a logical line from a physical line and the folds after it, and hands it to Add once the next
 * line starts or the text ends. Lines without folds are views into the caller's text, which must
 * outlive the object.
 */
#include "ical/IcalLines.h"

#include <algorithm>

namespace cal {

IcalLines::IcalLines(std::string_view text) {
    std::string_view logical;
    std::string* joined = nullptr;  // the logical line once a fold was met
    bool open = false;
    const auto finish = [&] {
        if (open) {
            Add(joined != nullptr ? std::string_view(*joined) : logical);
        }
        joined = nullptr;
    };
    for (size_t pos = 0; pos < text.size() && plain_;) {
        size_t end = text.find('\n', pos);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = next;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            if (!open) {
                plain_ = false;
                break;
            }
            if (joined == nullptr) {
                // logical is copied once, at the first fold, and later folds are appended to the
                // copy.
                joined = &unfolded_.emplace_back(logical);
            }
            joined->append(line.substr(1));
            continue;
        }
        finish();
        open = !line.empty();
        logical = line;
    }
    finish();
}

void IcalLines::Add(std::string_view line) {
    const size_t colon = line.find(':');
    const size_t semicolon = line.find(';');
    const size_t nameEnd = std::min(colon, semicolon);
    if (colon == std::string_view::npos || nameEnd == 0) {
        plain_ = false;
        return;
    }
    Line out;
    out.name = line.substr(0, nameEnd);
    // The first colon may lie inside a quoted parameter, as in X;P="a:b":v. The parameters then
    // read P="a, and the quote in them makes the text not plain.
    if (semicolon < colon) {
        out.parameters = line.substr(semicolon + 1, colon - semicolon - 1);
        if (out.parameters.find('"') != std::string_view::npos) {
            plain_ = false;
            return;
        }
    }
    out.value = line.substr(colon + 1);
    lines_.push_back(out);
}

}  // namespace cal
