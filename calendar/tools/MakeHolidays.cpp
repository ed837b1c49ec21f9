// make-holidays SCRIPT OUTPUT: writes the holiday calendar HOLIDAYS.CL from its
// readable list, at build time. The output is replaced only once every line has been
// read and every event written; a malformed line is reported as FILE:LINE and leaves
// the output as it was.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <velcore/ErrorFrame.h>

#include "core/CalendarStore.h"
#include "tools/HolidayScript.h"
#include "tools/HolidayWriter.h"

namespace {

// A store leaves its log and backup beside the file.
void RemoveStoreFiles(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".dbk"}) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

std::string FileError(const std::string& path, const std::string& what) {
    return "make-holidays: " + path + ": " + what;
}

// Writes the holidays into a new calendar at path; "" or what went wrong: a line of
// the script as FILE:LINE, or the file.
std::string WriteCalendar(const cal::HolidayScript& script, const std::string& scriptPath,
                          const std::string& path) {
    cal::CalendarStore store(path);
    int16_t status = store.Create(0);
    if (status == 0) {
        status = store.OpenDatabaseFile();
    }
    if (status != 0) {
        return FileError(path, "cannot be created (error " + std::to_string(status) + ")");
    }
    std::string error;
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::StoreUpdate update(store);
        cal::HolidayWriter writer(store);
        for (const cal::Holiday& holiday : script.Holidays()) {
            std::string problem;
            if (!writer.Add(holiday, problem)) {
                // The partial file is removed, so what was written needs no undoing.
                error = scriptPath + ":" + std::to_string(holiday.line) + ": " + problem;
                return;
            }
        }
        status = update.End();
    });
    if (failed) {
        error = FileError(path,
                          "cannot be written (error " + std::to_string(vel::PendingError()) + ")");
        vel::ClearPendingError();
    } else if (error.empty() && status != 0) {
        error = FileError(path, "cannot be written (error " + std::to_string(status) + ")");
    }
    store.CloseDatabaseFile();
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-holidays SCRIPT OUTPUT\n");
        return 1;
    }
    const std::string scriptPath = argv[1];
    const std::string output = argv[2];
    cal::HolidayScript script;
    if (!script.Read(scriptPath)) {
        for (const std::string& error : script.Errors()) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        return 1;
    }
    const std::string partial = output + ".new";
    RemoveStoreFiles(partial);
    const std::string error = WriteCalendar(script, scriptPath, partial);
    if (!error.empty()) {
        RemoveStoreFiles(partial);
        return Fail(error);
    }
    std::error_code renamed;
    std::filesystem::rename(partial, output, renamed);
    RemoveStoreFiles(partial);
    if (renamed) {
        return Fail(FileError(output, renamed.message()));
    }
    return 0;
}
