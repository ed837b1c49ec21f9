#pragma once

#include <cstdint>
#include <string>

namespace vel {

// The few file operations of the store that SQLite does not do for it.
class FileSystem {
public:
    // The error code for an errno of a failed file operation.
    static int16_t ErrorFromErrno(int error);
    static std::string FolderOf(const std::string& path);
    static std::string FileNameOf(const std::string& path);
    static bool Exists(const std::string& path);
    // True when the file and the folder it lies in can both be written: SQLite
    // keeps its log beside the file, and the backup goes there too. A file or folder
    // without any write bit counts as write-protected even for root, who could
    // write it anyway.
    static bool CanWrite(const std::string& path);
    // True when a file can be made in the folder of path (with the same rule for root).
    static bool CanCreateIn(const std::string& path);
    // A name beside path that nothing else uses, for building a file that then
    // replaces or joins path in one step.
    static std::string TemporaryNameBeside(const std::string& path);
    // Makes a rename or link inside the folder of path durable.
    static void SyncFolderOf(const std::string& path);
    // Removes a temporary database and whatever SQLite kept beside it.
    static void RemoveDatabase(const std::string& path);
    // Removes the temporary files that programs killed while making path or its
    // companion (its backup) left beside them, but none that a running program is
    // building (TemporaryFile); returns how many.
    static int RemoveTemporariesOf(const std::string& path, const std::string& companion);
};

}  // namespace vel
