/*
 * Settles one folder for a program's benchmark files and fills it with files that are made once or
 * copied in. The first call of RunFolder picks the folder, and CachedFile and CopyToRunFolder
 * build their paths on it.
 */
#include "RunFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {
namespace {

class Folder {
public:
    Folder() {
        if (const char* shared = std::getenv("VEL_BENCH_FILES"); shared != nullptr && *shared) {
            path_ = shared;
            std::filesystem::create_directories(path_);
            return;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velcore-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        // mkdtemp has put the real name over the X's of pattern.
        path_ = pattern;
        // The destructor removes just a folder made here; a shared one must outlive this process.
        owned_ = true;
    }
    ~Folder() {
        if (owned_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }

    std::string path_;
    bool owned_ = false;
};

}  // namespace

const std::string& RunFolder() {
    // Built on the first call and destroyed at normal exit, which is when an owned folder goes.
    static const Folder folder;
    return folder.path_;
}

std::string CachedFile(const std::string& name,
                       const std::function<void(const std::string& path)>& make) {
    const std::string path = RunFolder() + "/" + name;
    if (std::filesystem::exists(path)) {
        return path;
    }
    // The process id keeps programs that share the folder from writing one part file. It lies in
    // the same folder as path, so the rename stays within one file system.
    const std::string part = RunFolder() + "/part-" + std::to_string(::getpid()) + "-" + name;
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    make(part);
    SyncFile(part);
    std::filesystem::rename(part, path);
    return path;
}

std::string CopyToRunFolder(const std::string& source, const std::string& name) {
    const std::string path = RunFolder() + "/" + name;
    // What a file of that name left beside it belongs to that file.
    std::error_code ignored;
    for (const char* suffix : {"-wal", "-shm", ".dbk"}) {
        std::filesystem::remove(path + suffix, ignored);
    }
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    SyncFile(path);
    return path;
}

void SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace bench
