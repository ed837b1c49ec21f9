#include "core/CalendarFileCheck.h"

#include <sys/stat.h>

#include <velcore/ErrorCodes.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>

namespace vel::notify {

bool IsCalendarFile(const std::string& path, std::string& reason) {
    if (path.empty() || path.front() != '/') {
        reason = "the path " + path + " is not absolute";
        return false;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        reason = "there is no file " + path;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = path + " is not a plain file";
        return false;
    }
    HostDatabaseFile store(path, MakeKindCode("VCAL"));
    const int16_t status = store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly);
    if (status == kNoError) {
        store.CloseDatabaseFile();
        return true;
    }
    switch (status) {
        case kErrWrongKind:
            reason = path + " is a record file of another kind, not a calendar file (VCAL)";
            break;
        case kErrNotRecordFile:
            reason = path + " is not a calendar file (VCAL): not a record file at all";
            break;
        case kErrDamaged:
            reason = path + " is a damaged record file";
            break;
        default:
            reason = path + " cannot be opened as a calendar file (error " +
                     std::to_string(status) + ")";
    }
    return false;
}

}  // namespace vel::notify
