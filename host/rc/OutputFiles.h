#pragma once

#include <string>
#include <vector>

namespace vel::rc {

// The files velrc writes.
class OutputFiles {
public:
    // A make-style dependency file: target: prerequisites.
    static std::string DepfileText(const std::string& target,
                                   const std::vector<std::string>& prerequisites);
    // Writes the file whole or not at all (through a temporary file beside it).
    // False, with the reason in error, when it cannot.
    static bool Write(const std::string& path, const std::string& text, std::string& error);
    // Like Write, but leaves a file that already holds text as it is, so that what
    // includes it is not rebuilt for nothing.
    static bool WriteIfChanged(const std::string& path, const std::string& text,
                               std::string& error);
};

}  // namespace vel::rc
