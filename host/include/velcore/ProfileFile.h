#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velcore/Export.h"

namespace vel {

// An INI file: "[Section]" lines and "key=value" lines. Sections and keys match
// without regard to case; lines the reader does not understand are kept as they
// are when the file is written again.
//
// The preference store (ThePrefs) is one such file in the user's configuration
// directory with a section per plug-in. Every write replaces the file atomically
// (a new file, flushed, renamed over the old one), so a crash mid-write leaves the
// old file whole. Print templates are read-only profile files.
//
// Reading: blanks (spaces, tabs) around section names, keys and values are
// dropped; case is ignored for ASCII letters only. Lines starting with ";" or "#",
// blank lines and lines without "=" are comments to the reader. A "\r" before the
// line break is dropped, and lines are written back with "\n" alone; lines no write
// touched are otherwise written back byte for byte. When a section or a key comes
// twice, the first one read counts, and a write replaces that one. A line longer
// than 64 KiB is kept but never read as a key; of a file larger than 4 MiB only the
// lines within its first 4 MiB are read, and such a file, like one that exists but
// cannot be read, is never written (Writable() turns false), so that nothing of it
// is lost.
//
// Writing: a new key goes after the last key of the first section of its name, a
// new section at the end of the file; the folder is made when missing. A write to
// a profile that is not writable, or that fails, changes only the copy in memory
// and returns false (the reason goes to the diagnostic output). Names and values
// that could not be read back as written are refused and change nothing: a line
// break anywhere, a key that is empty, contains "=" or starts with "[", ";" or "#",
// a section name with "]", blanks at either end of a name, or a line over 64 KiB.
// Blanks at either end of a value are not kept.
class VEL_EXPORT ProfileFile {
public:
    // Reads the file if it exists; a missing file is an empty profile.
    static std::unique_ptr<ProfileFile> Open(std::string path, bool writable);

    const std::string& Path() const { return path_; }
    bool Writable() const { return writable_; }

    // The integer at the start of the value (blanks and a sign allowed); the default
    // when the key is missing or its value does not start with a number.
    int ReadPrefInt(std::string_view section, std::string_view key, int defaultValue) const;
    // The value as a buffer of bufferSize bytes would receive it (at most
    // bufferSize - 1 bytes, not cutting a UTF-8 sequence); the default when missing.
    std::string ReadProfileString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue,
                                  size_t bufferSize = std::string::npos) const;
    bool HasKey(std::string_view section, std::string_view key) const;

    // Return false when the file could not be written; the value is kept in memory
    // and written with the next successful write.
    bool WritePrefInt(std::string_view section, std::string_view key, int value);
    bool WritePrefString(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line {
        std::string text;     // the line as read; empty for a key=value line once written
        std::string key;      // empty for other lines
        std::string value;
    };
    struct Section {
        std::string name;     // empty for lines before the first section
        std::vector<Line> lines;
    };

    ProfileFile(std::string path, bool writable) : path_(std::move(path)), writable_(writable) {}
    void Parse(std::string_view content);
    std::string Serialize() const;
    bool Store();
    const Line* FindLine(std::string_view section, std::string_view key) const;

    std::string path_;
    bool writable_;
    std::vector<Section> sections_;
};

VEL_EXPORT std::unique_ptr<ProfileFile> OpenProfileFile(const std::string& path);

}  // namespace vel
