#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <velcore/TimeValue.h>

namespace vel::notify {

// What the notifier does, one line per event, for the user and for tests:
//   "2026-12-20 09:00:00 <verb> <details>"
// with the time of the host's clock and verbs such as started, received, scheduled,
// rang, dismissed, snoozed, sent, withdrawn, refused (always with the reason).
// Every field from outside (a message's path, text or time, a file name) is written
// quoted and escaped, so that every event stays on one line of its own. A log past 1 MiB at start
// is moved to "<log>.old".
class NotifierLog {
public:
    static constexpr long kMaxBytes = 1 << 20;

    explicit NotifierLog(std::string path);
    ~NotifierLog();
    NotifierLog(const NotifierLog&) = delete;
    NotifierLog& operator=(const NotifierLog&) = delete;

    const std::string& Path() const { return path_; }
    void Write(std::string_view verb, std::string_view details);

    // "2026-12-20 09:00:00"
    static std::string Stamp(TimeValue t);
    // "\"Dentist\"": within quotes, with quotes, backslashes, control characters and
    // the Unicode line breaks escaped (\", \\, \n, \r, \t, \xNN, \u2028), so that
    // whatever a field holds it reads as one field of one line.
    static std::string Quoted(std::string_view text);
    static void AppendEscaped(std::string& out, std::string_view text);

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace vel::notify
