#include "core/NotifierLog.h"

#include <filesystem>

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/PrivateFolders.h>

namespace vel::notify {

NotifierLog::NotifierLog(std::string path) : path_(std::move(path)) {
    std::error_code ignored;
    MakePrivateFolders(std::filesystem::path(path_).parent_path().string(), ignored);
    if (std::filesystem::file_size(path_, ignored) > uintmax_t(kMaxBytes) && !ignored) {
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
    const std::string line =
        Stamp(GetNowSeconds()) + " " + std::string(verb) + " " + std::string(details) + "\n";
    std::FILE* out = file_ != nullptr ? file_ : stderr;
    std::fputs(line.c_str(), out);
    // Readers follow the log while the notifier runs.
    std::fflush(out);
}

std::string NotifierLog::Stamp(TimeValue t) {
    DateParts parts;
    SecondsToDateParts(t, parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(parts.year),
                  int(parts.month) + 1, int(parts.day), int(parts.hour), int(parts.minute),
                  int(parts.second));
    return text;
}

std::string NotifierLog::Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace vel::notify
