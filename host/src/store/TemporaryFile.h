#pragma once

#include <cstdint>
#include <string>

namespace vel {

// A file built under a temporary name beside the one it becomes (a new store, a whole
// copy for the backup): private to the user, and claimed while this object lives, so
// that another program clearing the leftovers of killed ones
// (FileSystem::RemoveTemporariesOf) leaves it alone. Unless it was kept, it goes with
// the object, together with what SQLite made beside it.
class TemporaryFile {
public:
    // A name beside path that nothing else uses; nothing is made yet.
    explicit TemporaryFile(const std::string& path);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the empty file (0600) and claims it; 0 or the error.
    int16_t Create();
    const std::string& Path() const { return path_; }
    // It has been moved into its place: there is nothing left to remove.
    void Keep() { kept_ = true; }

    // True when the temporary file at path is being built by a program that is still
    // running.
    static bool IsClaimed(const std::string& path);

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace vel
