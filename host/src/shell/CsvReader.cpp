/*
 * Splits separated text into records, one for each successful call of Next. The constructor drops
 * a byte-order mark and settles the separator; Next then moves at_ through the bytes, which are
 * only viewed and must outlive the reader. The first problem sticks: it is stored, the fields are
 * emptied and later calls return false at once. As false also marks the plain end, a caller has to
 * ask for the problem after its loop.
 */
#include "velcore/CsvReader.h"

#include <algorithm>

#include "velcore/Utf8.h"

namespace vel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSeparatorChoice(char c) {
    return c == ',' || c == ';' || c == '\t';
}

}  // namespace

CsvReader::CsvReader(std::string_view bytes, char separator) : bytes_(bytes) {
    if (bytes_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes_.remove_prefix(kByteOrderMark.size());
    }
    separator_ = IsSeparatorChoice(separator) ? separator : GuessSeparator(bytes_);
}

// Counts the three choices outside quotes in the first line. A doubled quote flips the state twice
// and so changes nothing. The line "a,b";c;d counts no comma and two semicolons, so the semicolon
// wins.
char CsvReader::GuessSeparator(std::string_view bytes) {
    size_t counts[3] = {0, 0, 0};
    const char choices[3] = {',', ';', '\t'};
    bool quoted = false;
    for (size_t i = 0; i < bytes.size() && i < kMaxLineBytes; ++i) {
        const char c = bytes[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            for (int k = 0; k < 3; ++k) {
                counts[k] += c == choices[k] ? 1 : 0;
            }
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        // Only a higher count wins, so a tie goes to the earlier choice and a line with none of
        // them gives the comma.
        if (counts[k] > counts[best]) {
            best = k;
        }
    }
    return choices[best];
}

bool CsvReader::Next(std::vector<std::string>& fields) {
    // The strings of fields are reused, so that a caller reading line after line into
    // one vector allocates nothing once they have grown.
    size_t count = 0;
    const auto nextField = [&]() -> std::string& {
        // Growing the vector may move its strings, so field is pointed anew at each new field and
        // the old pointer is not used again.
        if (count == fields.size()) {
            fields.emplace_back();
        }
        std::string& field = fields[count++];
        field.clear();
        return field;
    };
    if (problem_ != Problem::kNone) {
        fields.clear();
        return false;
    }
    // Blank lines are no records.
    while (at_ < bytes_.size() && (bytes_[at_] == '\n' || bytes_[at_] == '\r')) {
        line_ += bytes_[at_] == '\n' ? 1 : 0;
        ++at_;
    }
    if (at_ >= bytes_.size()) {
        fields.clear();
        return false;
    }
    // Keeps the line the record starts on, since line_ moves on at line breaks inside quotes.
    lineNumber_ = line_;
    const size_t lineStart = at_;
    // One byte past the limit, so a run of plain text stops there and the test at the top of the
    // loop sees that the record is too long, without scanning a huge line to its end.
    const size_t lineEnd = std::min(bytes_.size(), lineStart + kMaxLineBytes + 1);
    std::string* field = &nextField();
    bool quoted = false;      // inside quotes
    bool wasQuoted = false;   // the field began with a quote and it was closed
    const auto fail = [&](Problem problem) {
        problem_ = problem;
        fields.clear();
        return false;
    };
    // Whether c ends a run of bytes that are taken as they are.
    const auto special = [this](char c) {
        return c == separator_ || c == '"' || c == '\n' || c == '\r' || c == '\0';
    };
    while (true) {
        if (at_ - lineStart > kMaxLineBytes) {
            return fail(Problem::kLineTooLong);
        }
        if (at_ >= bytes_.size()) {
            // The last record needs no line break, but its quotes must be closed.
            if (quoted) {
                return fail(Problem::kOpenQuote);
            }
            break;
        }
        const char c = bytes_[at_];
        if (c == '\0') {
            return fail(Problem::kNotText);
        }
        if (quoted) {
            if (c == '"') {
                // Two quotes inside quotes stand for one: "a""b" reads as a"b. A single one closes
                // the field.
                if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '"') {
                    *field += '"';
                    at_ += 2;
                    continue;
                }
                quoted = false;
                wasQuoted = true;
                ++at_;
                continue;
            }
            // A '\r' is taken with the run below and not counted, so "\r\n" inside quotes counts
            // as one line.
            if (c == '\n') {
                ++line_;
                *field += c;
                ++at_;
                continue;
            }
            // The quoted text up to the next quote, line break or NUL, in one piece.
            size_t end = at_ + 1;
            while (end < lineEnd && bytes_[end] != '"' && bytes_[end] != '\n' &&
                   bytes_[end] != '\0') {
                ++end;
            }
            field->append(bytes_.data() + at_, end - at_);
            at_ = end;
            continue;
        }
        if (c == separator_) {
            // The new field exists even if nothing follows: "a," gives two fields, the second
            // empty.
            field = &nextField();
            wasQuoted = false;
            ++at_;
            continue;
        }
        if (c == '\n' || c == '\r') {
            ++at_;
            if (c == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') {
                ++at_;
            }
            ++line_;
            break;
        }
        // After a closing quote only a separator, a line end or the end of the text may come.
        if (wasQuoted) {
            return fail(Problem::kAfterQuote);
        }
        if (c == '"' && field->empty()) {
            quoted = true;
            ++at_;
            continue;
        }
        // A quote inside an unquoted field is taken as it is, as most writers mean it;
        // so is the text up to the next byte that means something.
        size_t end = at_ + 1;
        // The run starts past the byte at hand, so a quote in mid-field, at which special stops,
        // still moves at_ on.
        while (end < lineEnd && !special(bytes_[end])) {
            ++end;
        }
        field->append(bytes_.data() + at_, end - at_);
        at_ = end;
    }
    // Drops strings left over from a longer record before.
    fields.resize(count);
    for (const std::string& text : fields) {
        // Splitting happens at ASCII bytes only, so it cannot cut a valid multi-byte character in
        // two. As fail empties the vector being walked, the loop must be left at once.
        if (!Utf8IsValid(text)) {
            lineNumber_ = lineNumber_ == 0 ? 1 : lineNumber_;
            return fail(Problem::kNotText);
        }
    }
    return true;
}

std::string CsvReader::TroubleText() const {
    std::string where = "line " + std::to_string(lineNumber_ == 0 ? line_ : lineNumber_) + ": ";
    switch (problem_) {
        case Problem::kNone:
            return {};
        case Problem::kNotText:
            return where + "the file is not UTF-8 text";
        case Problem::kOpenQuote:
            return where + "a quoted field is not closed";
        case Problem::kAfterQuote:
            return where + "a closing quote is followed by text";
        case Problem::kLineTooLong:
            return where + "the line is longer than 1 MB";
    }
    return where;
}

}  // namespace vel
