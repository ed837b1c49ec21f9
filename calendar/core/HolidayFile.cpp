#include "core/HolidayFile.h"

#include <velcore/FileRef.h>
#include <velcore/HostShell.h>

#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"

namespace cal {
namespace {

constexpr int16_t kHolidaysNotFound = kStringHolidaysNotFound - kHolidayMessages;
constexpr int16_t kHolidaysUnreadable = kStringHolidaysUnreadable - kHolidayMessages;

}  // namespace

HolidayFile::HolidayFile(CalendarApp& app)
    : app_(app),
      path_(vel::TheShell().ModuleFilePath(app.Module(),
                                           vel::LoadResString(app.Module(), kStringHolidayFile))) {}

int16_t HolidayFile::CopyInto(CalendarStore& target) {
    CalendarStore holidays(path_);
    if (!vel::FileExists(vel::CreateFileRef(path_))) {
        app_.ShowMessage(kHolidayMessages, kHolidaysNotFound);
        return 0;
    }
    // The installed copy is read-only, and reading never needs more.
    if (holidays.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
        app_.ShowMessage(kHolidayMessages, kHolidaysUnreadable);
        return 0;
    }
    int16_t status = target.OpenDatabaseFile();
    if (status == 0) {
        status = CopyRecords(holidays, target);
        target.CloseDatabaseFile();
    }
    holidays.CloseDatabaseFile();
    return status;
}

int16_t HolidayFile::CopyRecords(CalendarStore& holidays, CalendarStore& target) {
    vel::RecordList events;
    if (holidays.QueryAll(events) != 0) {
        // Damage found only once the records are read: the same as a file that does
        // not open.
        app_.ShowMessage(kHolidayMessages, kHolidaysUnreadable);
        return 0;
    }
    // An error raised while copying leaves the scope and cancels the whole update,
    // so a new calendar never holds half of the holidays.
    vel::StoreUpdate update(target, 1);
    if (update.Status() != 0) {
        return update.Status();
    }
    for (const vel::RecordPtr& event : events) {
        const vel::RecordPtr copy =
            target.NewRecord(vel::HostDatabaseFile::CloneRecordData(*event));
        target.CommitRecord(*copy, 0);
    }
    return update.End();
}

}  // namespace cal
