/*
 * Keeps a preference file in memory as sections of lines, so that a write can put back untouched
 * lines with their text as it was read. Open reads a bounded part of the file and passes it to
 * Parse, which gives a key and value to the lines that have them and keeps the rest as plain text.
 * Reads look a line up through FindIn; a write changes or adds one line, then Store serializes
 * every section and replaces the whole file. A file that was cut or could not be read is opened
 * with writing switched off.
 */
#include "velcore/ProfileFile.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "prefs/AtomicFile.h"
#include "prefs/ProfileText.h"
#include "velcore/Diagnostics.h"
#include "velcore/Utf8.h"

namespace vel {

using prefs::kMaxFileBytes;
using prefs::kMaxLineBytes;
using prefs::SameName;
using prefs::Trim;

namespace {

// A missing file counts as an empty one that a later write may create; after kCut and kUnreadable,
// Open forbids writing.
enum class FileState { kMissing, kWhole, kCut, kUnreadable };

// At most kMaxFileBytes of the file; a longer file is cut after its last whole line
// within that size.
FileState ReadProfileBytes(const std::string& path, std::string& content, int& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = errno;
        return reason == ENOENT ? FileState::kMissing : FileState::kUnreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return FileState::kUnreadable;
    }
    // As much as the file holds, and more only when it grows while it is read; one
    // byte over the limit tells a file that is too large.
    const size_t limit = kMaxFileBytes + 1;
    // The extra byte leaves room for the read that finds the end: a 100-byte file gets 101 bytes,
    // the first read fills 100 and the next returns 0 without the buffer growing.
    content.resize(std::min(size_t(std::max<off_t>(info.st_size, 0)) + 1, limit));
    size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (content.size() == limit) {
                break;
            }
            content.resize(std::min(content.size() * 2, limit));
        }
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = errno;
            ::close(fd);
            content.clear();
            return FileState::kUnreadable;
        }
        if (got == 0) {
            break;
        }
        filled += size_t(got);
    }
    ::close(fd);
    content.resize(filled);
    if (filled <= kMaxFileBytes) {
        return FileState::kWhole;
    }
    // The search starts at the last byte within the limit, so the break it finds is always kept.
    // With no break there, the cut content is empty.
    const size_t lastBreak = content.rfind('\n', kMaxFileBytes - 1);
    content.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    return FileState::kCut;
}

// Keys, sections and values must read back as they were written.
bool IsStorableName(std::string_view name, bool isKey) {
    // Parse trims names and splits at line breaks, so a name with either would come back changed.
    if (name != Trim(name) || name.find_first_of("\r\n") != std::string_view::npos) {
        return false;
    }
    // A section name ends at the first ']' when read. An empty one is allowed and means the lines
    // ahead of the first section line.
    if (!isKey) {
        return name.find(']') == std::string_view::npos;
    }
    // Parse ends a key at the first '=' and takes a line starting with '[', ';' or '#' for a
    // section or a comment.
    return !name.empty() && name.find('=') == std::string_view::npos && name.front() != '[' &&
           name.front() != ';' && name.front() != '#';
}

// Reads blanks, one sign and the digits, and ignores what follows: " -12px" gives -12. Without a
// digit, or out of int's range, it returns false and leaves out alone.
bool ParseLeadingInt(std::string_view text, int& out) {
    size_t i = 0;
    while (i < text.size() && prefs::IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t firstDigit = i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // One more than INT_MAX must pass here because INT_MIN has that magnitude: 2147483648 is
        // accepted with a minus and refused below without one. Stopping at once also keeps value
        // from overflowing on a long run of digits.
        if (value > 1LL + INT_MAX) {
            return false;
        }
    }
    if (i == firstDigit) {
        return false;
    }
    value = negative ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return false;
    }
    out = int(value);
    return true;
}

// The line of key in the sections named section, in file order: when a key or a
// section comes twice, the first one read is the one that counts.
template <typename Sections>
auto FindIn(Sections& sections, std::string_view section, std::string_view key)
    -> decltype(&sections.front().lines.front()) {
    for (auto& candidate : sections) {
        if (!SameName(candidate.name, section)) {
            continue;
        }
        for (auto& line : candidate.lines) {
            // Comments, blank lines and section lines have an empty key, so an empty key asked for
            // must not match them.
            if (!line.key.empty() && SameName(line.key, key)) {
                return &line;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<ProfileFile> ProfileFile::Open(std::string path, bool writable) {
    std::unique_ptr<ProfileFile> profile(new ProfileFile(std::move(path), writable));
    std::string content;
    int reason = 0;
    // The result is never null: whatever the state, the profile is parsed from the bytes that were
    // read, possibly none.
    switch (ReadProfileBytes(profile->path_, content, reason)) {
        case FileState::kMissing:
        case FileState::kWhole:
            break;
        case FileState::kCut:
            // Writing would lose what was not read, so the file is left alone.
            DebugPrintf(
                "%s is larger than %zu bytes; only its beginning is read and it is "
                "not written",
                profile->path_.c_str(), kMaxFileBytes);
            profile->writable_ = false;
            break;
        case FileState::kUnreadable:
            DebugPrintf("%s cannot be read (%s); it is not written", profile->path_.c_str(),
                        std::strerror(reason));
            profile->writable_ = false;
            break;
    }
    profile->Parse(content);
    return profile;
}

std::unique_ptr<ProfileFile> OpenProfileFile(const std::string& path) {
    return ProfileFile::Open(path, false);
}

void ProfileFile::Parse(std::string_view content) {
    sections_.clear();
    // The first section has no name and takes the lines ahead of any section line. It also
    // guarantees that sections_.back() exists below.
    sections_.push_back(Section{});
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view text = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        // The '\r' is dropped here and Serialize ends lines with '\n' alone, so a file with CRLF
        // ends is stored with LF.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        Line line;
        line.text = std::string(text);
        const std::string_view trimmed = Trim(text);
        if (text.size() > kMaxLineBytes || trimmed.empty() || trimmed.front() == ';' ||
            trimmed.front() == '#') {
            sections_.back().lines.push_back(std::move(line));
            continue;
        }
        // "[ Fonts ] x" has its ']' at index 8, so the seven characters after '[' are trimmed to
        // "Fonts"; the tail survives only in the line's text. A '[' without a ']' goes on to the
        // key test.
        const size_t close = trimmed.find(']');
        if (trimmed.front() == '[' && close != std::string_view::npos) {
            Section section;
            section.name = std::string(Trim(trimmed.substr(1, close - 1)));
            section.lines.push_back(std::move(line));
            sections_.push_back(std::move(section));
            continue;
        }
        // Only the first '=' splits: "a = b=c" gives key "a" and value "b=c". A line without '=',
        // or with nothing before it, keeps an empty key and is merely carried along.
        const size_t equals = trimmed.find('=');
        if (equals != std::string_view::npos) {
            line.key = std::string(Trim(trimmed.substr(0, equals)));
            line.value = std::string(Trim(trimmed.substr(equals + 1)));
        }
        sections_.back().lines.push_back(std::move(line));
    }
}

std::string ProfileFile::Serialize() const {
    std::string out;
    for (const Section& section : sections_) {
        for (const Line& line : section.lines) {
            // Text is empty beside a key only when WritePrefString set the line, which is then
            // built from key and value; other lines go out with the text they were read with.
            if (line.key.empty() || !line.text.empty()) {
                out += line.text;
            } else {
                out += line.key;
                out += '=';
                out += line.value;
            }
            out += '\n';
        }
    }
    return out;
}

// False means that the file was not written; the change already made to sections_ stays and later
// reads see it.
bool ProfileFile::Store() {
    if (!writable_) {
        return false;
    }
    std::string error;
    if (!prefs::WriteFileAtomically(path_, Serialize(), error)) {
        DebugPrintf("preferences not saved: %s", error.c_str());
        return false;
    }
    return true;
}

const ProfileFile::Line* ProfileFile::FindLine(std::string_view section,
                                               std::string_view key) const {
    return FindIn(sections_, section, key);
}

int ProfileFile::ReadPrefInt(std::string_view section, std::string_view key,
                             int defaultValue) const {
    const Line* line = FindLine(section, key);
    int value = 0;
    // A key whose value does not start with a number gives the default, just as a missing key
    // does.
    if (line == nullptr || !ParseLeadingInt(line->value, value)) {
        return defaultValue;
    }
    return value;
}

std::string ProfileFile::ReadProfileString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue, size_t bufferSize) const {
    const Line* line = FindLine(section, key);
    const std::string_view value = line != nullptr ? std::string_view(line->value) : defaultValue;
    // Without this, bufferSize - 1 would wrap to the largest size_t and the value would come back
    // uncut.
    if (bufferSize == 0) {
        return {};
    }
    // The size counts a closing NUL, as for a C buffer: 256 leaves 255 bytes for the text. The
    // default is cut in the same way.
    return std::string(value.substr(0, Utf8PrefixLength(value, bufferSize - 1)));
}

bool ProfileFile::HasKey(std::string_view section, std::string_view key) const {
    return FindLine(section, key) != nullptr;
}

bool ProfileFile::WritePrefInt(std::string_view section, std::string_view key, int value) {
    return WritePrefString(section, key, std::to_string(value));
}

bool ProfileFile::WritePrefString(std::string_view section, std::string_view key,
                                  std::string_view value) {
    // Everything is checked before sections_ is touched. The length limit is the one Parse applies
    // to a line, the 1 being the '='; a longer line would be read back as plain text without a
    // key.
    if (!IsStorableName(section, false) || !IsStorableName(key, true) ||
        value.find_first_of("\r\n") != std::string_view::npos ||
        key.size() + 1 + value.size() > kMaxLineBytes) {
        DebugPrintf("preference [%.*s] %.*s cannot be stored", int(section.size()), section.data(),
                    int(key.size()), key.data());
        return false;
    }
    if (Line* line = FindIn(sections_, section, key)) {
        line->value = std::string(value);
        // Clearing the old text makes Serialize write the new value; the line's former spacing
        // goes with it.
        line->text.clear();
        return Store();
    }
    Section* target = nullptr;
    for (Section& candidate : sections_) {
        if (SameName(candidate.name, section)) {
            target = &candidate;
            break;
        }
    }
    // An empty section name never gets here, since Parse put the nameless section first.
    if (target == nullptr) {
        Section added;
        added.name = std::string(section);
        // The section line is stored as plain text, so Serialize needs no case for it, and the
        // insert position below can count on a first line in every named section.
        added.lines.push_back(Line{"[" + added.name + "]", {}, {}});
        sections_.push_back(std::move(added));
        // Taken after the push_back, which may move the sections in memory.
        target = &sections_.back();
    }
    // A new key goes after the section's last key, ahead of the blank lines and
    // comments that lead into the next section.
    // In a section without keys it goes right under the section's line.
    auto position = target->name.empty() ? target->lines.end() : target->lines.begin() + 1;
    // The last line with a key wins: for "[A]", "x=1" and a blank line, the new line goes in at
    // index 2, ahead of the blank.
    for (auto it = target->lines.begin(); it != target->lines.end(); ++it) {
        if (!it->key.empty()) {
            position = it + 1;
        }
    }
    target->lines.insert(position, Line{{}, std::string(key), std::string(value)});
    return Store();
}

}  // namespace vel
