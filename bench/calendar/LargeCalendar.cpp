#include "LargeCalendar.h"

#include <cstdlib>
#include <iterator>
#include <random>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>

#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/EventAccessor.h"
#include "core/Recurrence.h"

namespace bench {
namespace {

constexpr vel::TimeValue kDay = vel::kSecondsPerDay;

const char* const kTexts[] = {
    "Dentist", "Lunch with Ann", "Team meeting",   "Call Bob",     "Gym",      "Pick up kids",
    "Review",  "Flight",         "Birthday party", "Piano lesson", "Stand-up", "Budget"};

void Fill(cal::CalendarStore& store) {
    std::mt19937 random(20261220);
    const vel::TimeValue first = Date("2020-01-01");
    const vel::TimeValue days = (Date("2029-12-31") - first) / kDay + 1;
    std::uniform_int_distribution<vel::TimeValue> day(0, days - 1);
    std::uniform_int_distribution<vel::TimeValue> minute(6 * 60, 22 * 60);
    std::uniform_int_distribution<int> text(0, int(std::size(kTexts)) - 1);
    vel::StoreUpdate update(store);
    for (int i = 0; i < kOneTimeEvents + kRepeatingEvents; ++i) {
        const bool repeating = i >= kOneTimeEvents;
        const bool timed = repeating || i % 4 != 0;
        const vel::TimeValue start = first + day(random) * kDay + (timed ? minute(random) * 60 : 0);
        const vel::RecordPtr record = store.NewRecord();
        cal::EventAccessor event(record);
        event.InitEvent(cal::kOneTimeEvent, start, 0, 0,
                        timed ? cal::EventAccessor::kTimedFlag : 0);
        event.SetDuration(timed ? 3600 : 0);
        event.SetFieldText(vel::kTextTag, kTexts[text(random)]);
        if (repeating) {
            const int k = i - kOneTimeEvents;
            const vel::TimeValue last =
                k % 5 == 0 ? vel::Midnight(start) + 400 * kDay : vel::kNoLimit;
            cal::RecurrenceIterator series(record);
            series.SetRule(int16_t(cal::kRepeatDaily + k % 9), start, last, 0, 0);
            for (int n = 0; n < k % 4; ++n) {
                series.ExcludeDate(vel::Midnight(start) + day(random) * kDay);
                series.IncludeDate(vel::Midnight(start) + day(random) * kDay + 12 * 3600);
            }
        }
        store.CommitRecord(*record);
    }
    if (update.End() != 0) {
        std::abort();
    }
}

}  // namespace

vel::TimeValue Date(const char* text) {
    vel::TimeValue date = 0;
    if (!vel::ParseDate(text, date)) {
        std::abort();
    }
    return date;
}

void FillLargeCalendar(cal::CalendarStore& store) {
    if (vel::Guarded(nullptr, [&] { Fill(store); })) {
        std::abort();
    }
}

}  // namespace bench
