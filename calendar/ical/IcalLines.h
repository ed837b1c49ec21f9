#pragma once

#include <string>
#include <string_view>
#include <deque>
#include <vector>

namespace cal {

// The content lines of one component's text, unfolded: each with its name, its
// parameters (the text between the name and the colon, without the first ';') and its
// value. A line that is not of that form (no colon, an empty name, a quote among the
// parameters) makes Plain() false, and the caller reads the text another way.
class IcalLines {
public:
    struct Line {
        std::string_view name;
        std::string_view parameters;
        std::string_view value;
    };

    explicit IcalLines(std::string_view text);
    IcalLines(const IcalLines&) = delete;
    IcalLines& operator=(const IcalLines&) = delete;

    bool Plain() const { return plain_; }
    const std::vector<Line>& Lines() const { return lines_; }

private:
    void Add(std::string_view line);

    std::vector<Line> lines_;
    // The lines that were folded, joined; a deque, so that views into them stay put.
    std::deque<std::string> unfolded_;
    bool plain_ = true;
};

}  // namespace cal
