#pragma once

#include <string>

#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>
#include <velcore/TimeValue.h>

namespace cal {

// The record store of one calendar file: events indexed by EventKey.
class CalendarStore : public vel::HostDatabaseFile {
public:
    static constexpr vel::KindCode kKind = vel::MakeKindCode("VCAL");

    explicit CalendarStore(std::string path);

    std::string BackupExtension() const override { return ".dbk"; }
    // Every record of a calendar is a CalendarRecord.
    vel::RecordPtr MakeRecord() override;
    void DefineIndexes() override;
    bool BuildKey(int index, const vel::HostRecord& record, std::span<uint8_t> key) override;
    // An empty file, which receives the holidays while the calendar's preference
    // "Use Holiday File" is on. Without a calendar application (the tools) there is no
    // such preference and the file stays empty.
    int16_t Create(int32_t arg) override;

    // The calendar's queries, in key order, appended to out; 0 or an error code.
    int16_t QueryDay(vel::TimeValue date, vel::RecordList& out);  // one-time events
    int16_t QueryRepeating(vel::RecordList& out);
    int16_t QueryBanners(vel::RecordList& out);
    int16_t QueryAll(vel::RecordList& out);

private:
    int16_t Query(int16_t kind, vel::TimeValue low, vel::TimeValue high, vel::RecordList& out);
};

}  // namespace cal
