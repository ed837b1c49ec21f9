/*
 * Decides whether a path names a calendar file, first by its form and what stat says of it, then
 * by opening it read-only as a record file, and gives a reason for each refusal.
 */
#include "notifier/core/CalendarFileCheck.h"

#include <sys/stat.h>

#include <velcore/ErrorCodes.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>

#include "notifier/core/NotifierLog.h"

namespace vel::notify {

bool IsCalendarFile(const std::string& path, std::string& reason) {
    // The path comes from another program: quoted, it can say nothing of its own.
    const std::string named = NotifierLog::Quoted(path);
    if (path.empty() || path.front() != '/') {
        reason = "the path " + named + " is not absolute";
        return false;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        reason = "there is no file " + named;
        return false;
    }
    // stat follows symbolic links, so a link to a plain file passes, while a directory, pipe or
    // device is refused before the open below.
    if (!S_ISREG(info.st_mode)) {
        reason = named + " is not a plain file";
        return false;
    }
    HostDatabaseFile store(path, MakeKindCode("VCAL"));
    const int16_t status = store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly);
    if (status == kNoError) {
        // Opening was the whole test, so the store is closed at once, and reason stays as the
        // caller passed it.
        store.CloseDatabaseFile();
        return true;
    }
    switch (status) {
        case kErrWrongKind:
            reason = named + " is a record file of another kind, not a calendar file (VCAL)";
            break;
        case kErrNotRecordFile:
            reason = named + " is not a calendar file (VCAL): not a record file at all";
            break;
        case kErrDamaged:
            reason = named + " is a damaged record file";
            break;
        default:
            reason = named + " cannot be opened as a calendar file (error " +
                     std::to_string(status) + ")";
    }
    return false;
}

}  // namespace vel::notify
