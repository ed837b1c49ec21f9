#pragma once

#include <string>

#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>
#include <velcore/TimeValue.h>

namespace cal {

// The record store of one calendar file. Index 1 holds every event by EventKey (kind,
// start, text, id); index 2 holds the banners and repeating events by SpanKey (the
// interval of times they may show at), so that the views read a run of dates without
// reading the file's history.
class CalendarStore : public vel::HostDatabaseFile {
public:
    static constexpr vel::KindCode kKind = vel::MakeKindCode("VCAL");
    static constexpr int kEventIndex = 1;
    static constexpr int kSpanIndex = 2;

    explicit CalendarStore(std::string path);

    std::string BackupExtension() const override { return ".dbk"; }
    // Every record of a calendar is a CalendarRecord.
    vel::RecordPtr MakeRecord() override;
    void DefineIndexes() override;
    // A one-time event (or a record of no event kind) has no key in index 2.
    bool BuildKey(int index, const vel::HostRecord& record, std::span<uint8_t> key) override;
    // An empty file, which receives the holidays while the calendar's preference
    // "Use Holiday File" is on. Without a calendar application (the tools) there is no
    // such preference and the file stays empty.
    int16_t Create(int32_t arg) override;

    // The queries of a run of dates, first to last (any times of them; held to the
    // valid dates 1905-2038, none when last is before first). Each appends to out in
    // the order of index 1 and returns 0 or an error code.
    // One-time events that start on one of the dates: one range query of index 1.
    int16_t QueryOneTime(vel::TimeValue first, vel::TimeValue last, vel::RecordList& out);
    // Banners whose bar touches one of the dates.
    int16_t QueryBanners(vel::TimeValue first, vel::TimeValue last, vel::RecordList& out);
    // Repeating events whose interval (SpanKey) meets the dates: every series with an
    // occurrence on one of them, and those whose exclusions or rule skip them all.
    int16_t QueryRepeating(vel::TimeValue first, vel::TimeValue last, vel::RecordList& out);
    // The query above of kind; nothing for a kind that is no event.
    int16_t QueryShowing(int16_t kind, vel::TimeValue first, vel::TimeValue last,
                         vel::RecordList& out);

    // Through index 1 alone, in key order, appended to out; 0 or an error code. All but
    // the first read the whole history: for what needs every event (the holiday copy,
    // tools and tests), not for the views.
    int16_t QueryDay(vel::TimeValue date, vel::RecordList& out);  // one-time events
    int16_t QueryRepeating(vel::RecordList& out);
    int16_t QueryBanners(vel::RecordList& out);
    int16_t QueryAll(vel::RecordList& out);

private:
    int16_t Query(int16_t kind, vel::TimeValue low, vel::TimeValue high, vel::RecordList& out);
    // Banners or series of the dates through index 2.
    int16_t QuerySpans(int16_t kind, vel::TimeValue first, vel::TimeValue last,
                       vel::RecordList& out);
};

}  // namespace cal
