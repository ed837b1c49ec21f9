#pragma once

// What the event and recurrence tests share: dates written as dates (with
// std::chrono, not the host's conversions), a calendar file to make records in, and
// the raw big-endian blobs a repeating event stores.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <velcore/ByteOrder.h>
#include <velcore/RecordAccessor.h>
#include <velcore/TimeValue.h>

#include "TempDir.h"
#include "core/CalendarStore.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal::test {

using namespace std::chrono;

inline constexpr sys_days kEpoch = sys_days{year{1904} / January / 1};

inline vel::TimeValue At(year_month_day date) {
    return vel::TimeValue((sys_days{date} - kEpoch).count()) * vel::kSecondsPerDay;
}
inline vel::TimeValue Day(int y, unsigned m, unsigned d) {
    return At(year{y} / month{m} / day{d});
}
inline year_month_day DateOf(vel::TimeValue t) {
    return year_month_day{kEpoch + days{t / vel::kSecondsPerDay}};
}
inline weekday WeekdayOf(vel::TimeValue t) {
    return weekday{kEpoch + days{t / vel::kSecondsPerDay}};
}
inline std::string Iso(vel::TimeValue t) {
    if (t == vel::kNoLimit) {
        return "none";
    }
    const year_month_day date = DateOf(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    std::string out = text;
    if (vel::TimeOfDay(t) != 0) {
        std::snprintf(text, sizeof text, " %02u:%02u", vel::TimeOfDay(t) / 3600,
                      vel::TimeOfDay(t) / 60 % 60);
        out += text;
    }
    return out;
}

// The blobs as a repeating event stores them, encoded here byte by byte.
inline std::string RuleBlob(int16_t type, vel::TimeValue first, vel::TimeValue last) {
    std::string bytes(10, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    vel::StoreBE16(p, uint16_t(type));
    vel::StoreBE32(p + 2, first);
    vel::StoreBE32(p + 6, last);
    return bytes;
}
inline std::string ExceptionBlob(const ExceptionList& entries) {
    std::string bytes(entries.size() * 8, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t i = 0; i < entries.size(); ++i) {
        vel::StoreBE32(p + 8 * i, entries[i].removed);
        vel::StoreBE32(p + 8 * i + 4, entries[i].added);
    }
    return bytes;
}

// A calendar file of its own for each test.
class EventFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
    }

    // A new, uncommitted event of the store.
    vel::RecordPtr NewEvent(int16_t kind, vel::TimeValue start, std::string_view text = "Event") {
        vel::RecordPtr record = store.NewRecord();
        vel::RecordAccessor fields(record);
        fields.SetFieldShort(vel::kKindTag, kind);
        fields.SetFieldLong(kStartTag, start);
        fields.SetFieldText(vel::kTextTag, text);
        return record;
    }
    // A committed repeating event: the rule and exceptions written as raw blobs, the
    // start at the first date plus timeOfDay.
    vel::RecordPtr NewSeries(int16_t type, vel::TimeValue first, vel::TimeValue last,
                             const ExceptionList& entries = {}, vel::TimeValue timeOfDay = 0) {
        vel::RecordPtr record = NewEvent(kRepeatingEvent, first + timeOfDay, "Series");
        vel::RecordAccessor fields(record);
        fields.SetFieldBytes(kRuleTag, RuleBlob(type, first, last));
        if (!entries.empty()) {
            fields.SetFieldBytes(kExceptionsTag, ExceptionBlob(entries));
        }
        store.CommitRecord(*record);
        return record;
    }

    vel::test::TempDir folder;
    CalendarStore store{folder.File("test.CL")};
};

// Every occurrence NextAfter gives from the start of the series up to limit, with a
// step cap that a correct walk never reaches.
inline std::vector<vel::TimeValue> Walk(const ConstRecurrenceIterator& series, vel::TimeValue from,
                                        vel::TimeValue limit, size_t cap = 60000) {
    std::vector<vel::TimeValue> dates;
    for (vel::TimeValue t = series.NextAfter(from); t != 0 && t != vel::kNoLimit && t <= limit;
         t = series.NextAfter(t)) {
        dates.push_back(t);
        if (dates.size() > cap) {
            ADD_FAILURE() << "the walk does not end";
            break;
        }
    }
    return dates;
}

}  // namespace cal::test
