/*
 * Formats dependency files for make and puts finished text on disk. Write fills a temporary file
 * and renames it over the target, and WriteIfChanged compares first and calls Write only when the
 * contents differ. Failures come back as false with a message, not as exceptions from the file
 * calls.
 */
#include "OutputFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vel::rc {
namespace {

std::string EscapePath(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') {
            escaped += '\\';
        } else if (c == '$') {
            escaped += '$';
        }
        escaped += c;
    }
    return escaped;
}

}  // namespace

std::string OutputFiles::DepfileText(const std::string& target,
                                     const std::vector<std::string>& prerequisites) {
    std::string text = EscapePath(target) + ":";
    for (const std::string& file : prerequisites) {
        text += " \\\n  " + EscapePath(file);
    }
    return text + "\n";
}

bool OutputFiles::Write(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // Closing before the test flushes the buffer, so a write that fails only at that point, as
        // on a full disk, is still caught before the rename.
        out.close();
        if (!out) {
            error = std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code renameError;
    // The temporary file lies in the target's own folder, so the rename normally stays on one file
    // system and readers do not meet a half-written target.
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        error = renameError.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool OutputFiles::WriteIfChanged(const std::string& path, const std::string& text,
                                 std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        const std::string held((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Equal contents count as success and leave the modification time alone. A file that is
        // absent or cannot be opened goes on to Write.
        if (!in.bad() && held == text) {
            return true;
        }
    }
    return Write(path, text, error);
}

}  // namespace vel::rc
