/*
 * Keeps events under two index keys and answers date queries through them. One-time events and
 * whole-history queries are a single key range of index 1, read by Query. Banners and repeating
 * events of a run of dates go through QuerySpans, which reads several ranges of index 2, drops
 * what misses the run and sorts the rest into index 1 order. Results are added to the caller's
 * list, which is not cleared first.
 */
#include "core/CalendarStore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <velcore/RecordAccessor.h>

#include "core/CalendarApp.h"
#include "core/CalendarRecord.h"
#include "core/EventKey.h"
#include "core/HolidayFile.h"
#include "core/SpanKey.h"
#include "rules/EventFields.h"

namespace cal {
namespace {

// A record without text gets the key of an empty text. The id is part of the key, so events alike
// in kind, start and text still have a fixed order.
EventKey::Bytes EventKeyOf(const vel::HostRecord& record) {
    const vel::RecordData& data = record.Data();
    const std::string* text = data.Find(vel::kTextTag);
    EventKey::Bytes key{};
    EventKey::Build(data.Kind(), ReadStart(data),
                    text ? std::string_view(*text) : std::string_view(), record.Id(), key);
    return key;
}

// The dates of a run held to the valid dates; false when none is left.
bool ValidRun(vel::TimeValue& first, vel::TimeValue& last) {
    // Both ends are cut to midnights and then clamped. A run wholly outside the valid dates ends
    // with first after last, which the callers answer with status 0 and no records.
    first = std::max(vel::Midnight(first), vel::kFirstValidTime);
    last = std::min(vel::Midnight(last), vel::kLastValidDate);
    return first <= last;
}

}  // namespace

CalendarStore::CalendarStore(std::string path) : vel::HostDatabaseFile(std::move(path), kKind) {}

vel::RecordPtr CalendarStore::MakeRecord() {
    return std::make_shared<CalendarRecord>();
}

void CalendarStore::DefineIndexes() {
    DefineIndex(EventKey::kLength, 1);
    DefineIndex(SpanKey::kLength);
}

bool CalendarStore::BuildKey(int index, const vel::HostRecord& record, std::span<uint8_t> key) {
    if (index == kEventIndex) {
        const EventKey::Bytes bytes = EventKeyOf(record);
        std::copy(bytes.begin(), bytes.end(), key.begin());
        return true;
    }
    // QuerySpans cannot find a one-time event for this reason, and QueryShowing sends that kind to
    // QueryOneTime instead.
    const int16_t kind = record.Data().Kind();
    if (kind != kBannerEvent && kind != kRepeatingEvent) {
        return false;
    }
    SpanKey::Build(kind, SpanKey::IntervalOf(record.Data()), record.Id(), key);
    return true;
}

int16_t CalendarStore::Create(int32_t /*arg*/) {
    const int16_t status = StoreCreate();
    // The holiday copy writes into this store, so it runs only once the file exists, and its
    // status becomes that of Create.
    if (status != 0) {
        return status;
    }
    CalendarApp* app = CalendarApp::Loaded();
    if (app == nullptr || app->UseHolidayFile() == 0) {
        return 0;
    }
    return HolidayFile(*app).CopyInto(*this);
}

int16_t CalendarStore::QueryOneTime(vel::TimeValue first, vel::TimeValue last,
                                    vel::RecordList& out) {
    if (!ValidRun(first, last)) {
        return 0;
    }
    // last is the midnight of the final date, so a day less one second is added to take in its
    // events: a run of one date reaches from 00:00:00 to 23:59:59.
    return Query(kOneTimeEvent, first, last + (vel::kSecondsPerDay - 1), out);
}

int16_t CalendarStore::QueryBanners(vel::TimeValue first, vel::TimeValue last,
                                    vel::RecordList& out) {
    return QuerySpans(kBannerEvent, first, last, out);
}

int16_t CalendarStore::QueryRepeating(vel::TimeValue first, vel::TimeValue last,
                                      vel::RecordList& out) {
    return QuerySpans(kRepeatingEvent, first, last, out);
}

int16_t CalendarStore::QueryShowing(int16_t kind, vel::TimeValue first, vel::TimeValue last,
                                    vel::RecordList& out) {
    switch (kind) {
        case kOneTimeEvent:
            return QueryOneTime(first, last, out);
        case kBannerEvent:
        case kRepeatingEvent:
            return QuerySpans(kind, first, last, out);
        default:
            return 0;
    }
}

int16_t CalendarStore::QuerySpans(int16_t kind, vel::TimeValue first, vel::TimeValue last,
                                  vel::RecordList& out) {
    if (!ValidRun(first, last)) {
        return 0;
    }
    // Holds a record with its index 1 key, so that the sort does not rebuild keys at each
    // comparison.
    struct Found {
        EventKey::Bytes key;
        vel::RecordPtr record;
    };
    std::vector<Found> found;
    vel::RecordList read;
    for (const SpanKey::Range& range : SpanKey::RangesOf(kind, first, last)) {
        read.clear();
        const int16_t status = QueryRange(range.low, range.high, kSpanIndex, read);
        // The hits are gathered in found until all ranges are read, so an error here leaves out as
        // it was.
        if (status != 0) {
            return status;
        }
        for (vel::RecordPtr& record : read) {
            // The ranges of the closed classes also hold events that begin after the
            // run, within their class's width; the open range holds none.
            if (SpanKey::Meets(SpanKey::IntervalOf(record->Data()), first, last)) {
                // The key has to come first: a braced list is evaluated in order, so the record is
                // still there when its key is built and is moved only afterwards.
                found.push_back({EventKeyOf(*record), std::move(record)});
            }
        }
    }
    // The order of index 1, which the lines of a date that tie keep.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.key < b.key; });
    for (Found& event : found) {
        out.push_back(std::move(event.record));
    }
    return 0;
}

int16_t CalendarStore::QueryDay(vel::TimeValue date, vel::RecordList& out) {
    const vel::TimeValue midnight = vel::Midnight(date);
    // Unlike QueryOneTime, this does not hold the date to the valid dates.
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
    return QueryRange(lowKey, highKey, kEventIndex, out);
}

}  // namespace cal
