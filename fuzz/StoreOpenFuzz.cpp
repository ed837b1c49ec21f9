// libFuzzer entry for opening outside files as documents: the bytes become a file that
// is opened as a calendar, an address book, a to-do list and a notes file in turn. A
// file opens, or is refused with an error code; every record and settings block of one
// that opens can be asked for, and the whole-file check ends with an answer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "FuzzCheck.h"
#include "core/CalendarStore.h"
#include "core/CardStore.h"
#include "core/NotesStore.h"
#include "core/ToDoStore.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostDatabaseFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = fs::temp_directory_path() / "store-fuzz-XXXXXX";
        return fs::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

void Write(const fs::path& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    vel::fuzz::Expect(file != nullptr, "store", "the scratch file can be written");
    if (size > 0) {
        std::fwrite(data, 1, size, file);
    }
    std::fclose(file);
}

void ReadEverything(vel::HostDatabaseFile& store) {
    if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
        return;
    }
    for (int block = 0; block < 4; ++block) {
        std::string bytes;
        (void)store.ReadFileBlock(block, bytes);
    }
    const std::array<uint8_t, 4> low{0, 0, 0, 0};
    const std::array<uint8_t, 4> high{0xFF, 0xFF, 0xFF, 0xFF};
    (void)store.ForEachInRange(low, high, 0, [](const vel::RecordPtr&) { return true; });
    vel::HostDatabaseFile::CheckReport report;
    (void)store.CheckFile(report);
    store.CloseDatabaseFile();
}

template <typename Store>
void OpenAs(const fs::path& path) {
    vel::Guarded(nullptr, [&] {
        Store store(path.string());
        ReadEverything(store);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path path = Folder() / "document";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Folder(), ignored)) {
        fs::remove_all(entry.path(), ignored);
    }
    Write(path, data, size);
    OpenAs<cal::CalendarStore>(path);
    OpenAs<names::CardStore>(path);
    OpenAs<tasks::ToDoStore>(path);
    OpenAs<notes::NotesStore>(path);
    return 0;
}
