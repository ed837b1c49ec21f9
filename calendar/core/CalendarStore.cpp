#include "core/CalendarStore.h"

#include <velcore/RecordAccessor.h>

#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/CalendarRecord.h"
#include "core/EventFields.h"
#include "core/EventKey.h"
#include "core/HolidayFile.h"

namespace cal {

CalendarStore::CalendarStore(std::string path) : vel::HostDatabaseFile(std::move(path), kKind) {}

vel::RecordPtr CalendarStore::MakeRecord() {
    return std::make_shared<CalendarRecord>();
}

void CalendarStore::DefineIndexes() {
    DefineIndex(EventKey::kLength, 1);
}

bool CalendarStore::BuildKey(int /*index*/, const vel::HostRecord& record, std::span<uint8_t> key) {
    const vel::RecordData& data = record.Data();
    const std::string* text = data.Find(vel::kTextTag);
    EventKey::Build(data.Kind(), ReadStart(data),
                    text ? std::string_view(*text) : std::string_view(), record.Id(), key);
    return true;
}

int16_t CalendarStore::Create(int32_t /*arg*/) {
    const int16_t status = StoreCreate();
    if (status != 0) {
        return status;
    }
    CalendarApp* app = CalendarApp::Current();
    if (app == nullptr || app->UseHolidayFile() == 0) {
        return 0;
    }
    return HolidayFile(*app).CopyInto(*this);
}

int16_t CalendarStore::QueryDay(vel::TimeValue date, vel::RecordList& out) {
    const vel::TimeValue midnight = vel::Midnight(date);
    return Query(kOneTimeEvent, midnight, midnight + vel::kSecondsPerDay - 1, out);
}

int16_t CalendarStore::QueryRepeating(vel::RecordList& out) {
    return Query(kRepeatingEvent, 0, vel::kNoLimit, out);
}

int16_t CalendarStore::QueryBanners(vel::RecordList& out) {
    return Query(kBannerEvent, 0, vel::kNoLimit, out);
}

int16_t CalendarStore::QueryAll(vel::RecordList& out) {
    return Query(0, 0, vel::kNoLimit, out);
}

int16_t CalendarStore::Query(int16_t kind, vel::TimeValue low, vel::TimeValue high,
                             vel::RecordList& out) {
    const EventKey::Bytes lowKey = EventKey::Low(kind, low);
    const EventKey::Bytes highKey = EventKey::High(kind, high);
    return QueryRange(lowKey, highKey, 1, out);
}

}  // namespace cal
