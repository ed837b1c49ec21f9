/*
 * Writes the notifier's log, one stamped line per event, to a file or, if that cannot be opened,
 * to stderr. Callers pass fields from outside through Quoted, which escapes what could break or
 * blur a line; Write catches only the plain line breaks left over. The constructor sets an
 * oversized log aside before it opens the file for appending.
 */
#include "notifier/core/NotifierLog.h"

#include <filesystem>

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/runtime/PrivateFolders.h>

namespace vel::notify {

NotifierLog::NotifierLog(std::string path) : path_(std::move(path)) {
    std::error_code ignored;
    MakePrivateFolders(std::filesystem::path(path_).parent_path().string(), ignored);
    // On an error, such as no log yet, file_size gives the largest possible number, so the error
    // code has to be tested as well. A log of exactly kMaxBytes stays in use.
    if (std::filesystem::file_size(path_, ignored) > uintmax_t(kMaxBytes) && !ignored) {
        // Replaces an earlier ".old". If the move fails, the log simply goes on growing in place.
        std::filesystem::rename(path_, path_ + ".old", ignored);
    }
    file_ = std::fopen(path_.c_str(), "a");
    if (file_ == nullptr) {
        std::fprintf(stderr, "velcore-notify: cannot write the log %s\n", path_.c_str());
    }
}

NotifierLog::~NotifierLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void NotifierLog::Write(std::string_view verb, std::string_view details) {
    std::string line = Stamp(GetNowSeconds()) + " " + std::string(verb) + " ";
    // Fields from outside come quoted already; a line break that slipped past them
    // still cannot begin a line of its own.
    if (details.find_first_of("\r\n") == std::string_view::npos) {
        line += details;
    } else {
        for (const char c : details) {
            line += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
        }
    }
    line += '\n';
    // Chosen for each line, so events still show up somewhere when the log could not be opened.
    std::FILE* out = file_ != nullptr ? file_ : stderr;
    std::fputs(line.c_str(), out);
    // Readers follow the log while the notifier runs.
    std::fflush(out);
}

std::string NotifierLog::Stamp(TimeValue t) {
    DateParts parts;
    SecondsToDateParts(t, parts);
    char text[64];
    // DateParts counts months from 0, hence the 1 added: December is 11 there and prints as 12.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(parts.year),
                  int(parts.month) + 1, int(parts.day), int(parts.hour), int(parts.minute),
                  int(parts.second));
    return text;
}

void NotifierLog::AppendEscaped(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because as a negative char a UTF-8 byte would pass for a control character in
        // the test below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0085, U+2028 and U+2029 break lines in some readers as well.
        const bool unicodeBreak =
            (c == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) == 0x85) ||
            (c == 0xE2 && i + 2 < text.size() && uint8_t(text[i + 1]) == 0x80 &&
             (uint8_t(text[i + 2]) == 0xA8 || uint8_t(text[i + 2]) == 0xA9));
        if (unicodeBreak) {
            out += c == 0xC2 ? "\\u0085" : uint8_t(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += c == 0xC2 ? 1 : 2;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            // Doubled so that a backslash and an n in the text cannot be read as an escaped line
            // break.
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Escape, 0x1B, comes out as \x1B. Bytes from 0x80 up pass unchanged, which keeps
                // other UTF-8 text readable.
                if (c < 0x20 || c == 0x7F) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\x%02X", unsigned(c));
                    out += code;
                } else {
                    out += char(c);
                }
        }
    }
}

std::string NotifierLog::Quoted(std::string_view text) {
    std::string quoted = "\"";
    AppendEscaped(quoted, text);
    return quoted + "\"";
}

}  // namespace vel::notify
