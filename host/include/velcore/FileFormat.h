#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"

namespace vel {

// A kind of file a chooser offers: its name in the type filter ("iCalendar") and its
// extensions without the dot, the first of them the one a new file gets.
struct FileFormat {
    std::string name;
    std::vector<std::string> extensions;
};

// A file the user chose, and which of the offered formats it is.
struct ChosenFile {
    std::string path;
    size_t format = 0;
};

// The format whose extension path ends with (letter case aside); fallback when none.
VEL_EXPORT size_t FormatOfPath(const std::vector<FileFormat>& formats, std::string_view path,
                               size_t fallback);
// path with the format's first extension added when its file name has none.
VEL_EXPORT std::string WithExtension(const FileFormat& format, std::string_view path);

}  // namespace vel
