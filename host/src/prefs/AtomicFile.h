#pragma once

#include <string>
#include <string_view>

namespace vel::prefs {

// Replaces the file at path with bytes so that a crash at any moment leaves either
// the old file or the new one whole: the bytes go to "<path>.tmp-<pid>" in the same
// folder, are flushed to the disk and renamed over path, and the folder is flushed.
// The folder is made when missing. A new file takes the permissions of the file it
// replaces. False (with the reason in error) when the file could not be written;
// the old file is then as it was and the temporary file is gone.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace vel::prefs
