#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cal {

// The components of an iCalendar file, found by its BEGIN and END lines before
// anything is parsed, so that a damaged file is refused whole with the line at fault
// and every component can then be parsed on its own.
class IcalChunks {
public:
    // A content line longer than this (unfolded) is refused.
    static constexpr size_t kMaxLineBytes = size_t(1) << 20;
    static constexpr size_t kMaxDepth = 8;

    struct Chunk {
        std::string name;  // "VEVENT", "VTIMEZONE", … in capitals
        std::string_view text;  // from its BEGIN line to the end of its END line
        size_t line = 0;        // its BEGIN line, from 1
    };

    // Splits text; Problem() is empty when it is a sound file.
    explicit IcalChunks(std::string_view text);

    const std::string& Problem() const { return problem_; }
    // The components directly inside the VCALENDARs, in file order.
    const std::vector<Chunk>& Components() const { return chunks_; }
    // How many VCALENDARs the file holds.
    size_t Calendars() const { return calendars_; }

private:
    void Fail(size_t line, const std::string& why);

    std::vector<Chunk> chunks_;
    size_t calendars_ = 0;
    std::string problem_;
};

}  // namespace cal
