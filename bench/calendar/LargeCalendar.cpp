#include "LargeCalendar.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>

#include "core/CalendarStore.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace bench {
namespace {

constexpr vel::TimeValue kDay = vel::kSecondsPerDay;
constexpr vel::TimeValue kMinute = 60;

const char* const kTexts[] = {"Dentist",
                              "Lunch with Ann",
                              "Team meeting",
                              "Call Bob",
                              "Gym",
                              "Pick up kids",
                              "Quarterly review",
                              "Flight to Oslo",
                              "Birthday party",
                              "Piano lesson",
                              "Stand-up",
                              "Budget",
                              "Doctor",
                              "Haircut",
                              "Dinner at Marco's",
                              "Car service",
                              "Parent evening",
                              "Interview",
                              "Vet: Rex",
                              "Pay invoices",
                              "Conference call",
                              "Yoga",
                              "Cinema",
                              "Plumber",
                              "Tax return",
                              "Board meeting",
                              "Swimming",
                              "Visit grandma",
                              "Concert",
                              "Book club"};

const char* const kBannerTexts[] = {
    "Vacation",   "Conference",  "School holidays", "Parents visiting", "Project launch",
    "Trade fair", "Summer camp", "Business trip",   "Renovation",       "Course"};

constexpr cal::Colour kBarColours[] = {{65535, 65535, 0}, {65535, 0, 65535}, {0, 65535, 65535}};

// Alarm leads in minutes.
constexpr int kLeads[] = {0, 5, 10, 15, 15, 30, 60, 1440};
// Durations of timed events in minutes; 0 is an event without an end.
constexpr int kDurations[] = {0, 15, 30, 45, 60, 60, 60, 90, 120, 180};

// How the series of each rule live: how often it is chosen (of 100), how long an
// ended one lasts, and how many in a thousand go on without a last date.
struct SeriesShape {
    int16_t type;
    int weight;
    int shortestDays;
    int longestDays;
    int openPerMille;
    const char* text;
};

const SeriesShape kSeries[] = {
    {cal::kRepeatDaily, 8, 5, 60, 0, "Medication"},
    {cal::kRepeatWeekdays, 8, 14, 180, 10, "Stand-up"},
    {cal::kRepeatMwfTth, 6, 30, 365, 20, "Gym"},
    {cal::kRepeatWeekly, 22, 90, 1100, 40, "Team meeting"},
    {cal::kRepeatFortnightly, 10, 90, 1100, 40, "Piano lesson"},
    {cal::kRepeatMonthly, 12, 365, 3650, 100, "Pay rent"},
    {cal::kRepeatYearly, 16, 1825, 9000, 400, "Birthday: Ann"},
    {cal::kRepeatNthWeekdayOfMonth, 8, 365, 1825, 80, "Book club"},
    {cal::kRepeatNthWeekdayOfYear, 4, 1825, 9000, 400, "Thanksgiving dinner"},
    {cal::kRepeatSpecial, 6, 30, 365, 100, "Physiotherapy"},
};

// The months around the benchmarks' today (2026-12-20), with room for the longest
// banner before them: every calendar size holds the same events there, so that a
// window on today shows the same whatever the history holds.
constexpr const char* kPresentFirst = "2026-07-01";
constexpr const char* kPresentLast = "2027-02-28";
// The present's own events, the same in every size: about a month of a busy
// calendar's events a month, and the series of a life that still run.
constexpr int kPresentOneTime = 480;
constexpr int kPresentBanners = 24;
constexpr int kPresentSeries = 40;

class History {
public:
    History(cal::CalendarStore& store, uint32_t seed)
        : store_(store),
          random_(seed),
          first_(Date("1990-01-01")),
          days_(int((Date("2035-12-31") - first_) / kDay) + 1),
          lastValid_(Date("2037-12-31")),
          presentFirst_(Date(kPresentFirst)),
          presentLast_(Date(kPresentLast) + kDay - 1) {}

    // The present's events, then history (before or after the present, never in it)
    // up to events in all.
    void Write(int events) {
        int left = events;
        {
            // A seed of its own: the present is the same in every size.
            std::mt19937 history = random_;
            random_.seed(kPresentSeed);
            inPresent_ = true;
            for (int i = 0; i < kPresentOneTime && left > 0; ++i, --left) {
                OneTime();
            }
            for (int i = 0; i < kPresentBanners && left > 0; ++i, --left) {
                Banner();
            }
            for (int i = 0; i < kPresentSeries && left > 0; ++i, --left) {
                Series();
            }
            inPresent_ = false;
            random_ = history;
        }
        for (; left > 0; --left) {
            const int kind = Pick(1000);
            if (kind < 25) {
                Series();
            } else if (kind < 65) {
                Banner();
            } else {
                OneTime();
            }
        }
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool PerMille(int n) { return Pick(1000) < n; }
    template <typename T, size_t N>
    const T& Any(const T (&items)[N]) {
        return items[Pick(int(N))];
    }
    vel::TimeValue AnyDay() { return first_ + vel::TimeValue(Pick(days_)) * kDay; }
    vel::TimeValue PresentDay() {
        return presentFirst_ +
               vel::TimeValue(Pick(int((presentLast_ - presentFirst_) / kDay) + 1)) * kDay;
    }
    // A day for an event that lasts days: in the present for the present's events,
    // and for history's a day whose event neither touches the present nor reaches it.
    vel::TimeValue DayFor(int days) {
        if (inPresent_) {
            return PresentDay();
        }
        for (;;) {
            const vel::TimeValue day = AnyDay();
            if (day + vel::TimeValue(days) * kDay <= presentFirst_ || day > presentLast_) {
                return day;
            }
        }
    }
    // Mostly on the quarter hour, from 6:00 to 21:55.
    vel::TimeValue TimeOfDay() {
        const int minutes = PerMille(800) ? Pick(64) * 15 : Pick(192) * 5;
        return vel::TimeValue(6 * 60 + minutes) * kMinute;
    }

    // Kind, start, alarm, flags, end and text, as the Event Window leaves them.
    vel::RecordPtr NewEvent(vel::TimeValue day, bool timed, const char* text) {
        const vel::RecordPtr record = store_.NewRecord();
        cal::EventAccessor event(record);
        const vel::TimeValue start = day + (timed ? TimeOfDay() : 0);
        uint32_t flags = timed ? cal::EventAccessor::kTimedFlag : 0;
        if (PerMille(40)) {
            flags |= cal::EventAccessor::kPrivateFlag;
        }
        const bool alarmed = timed && PerMille(150);
        event.InitEvent(cal::kOneTimeEvent, start, 0, alarmed ? 1 : 0, flags);
        if (alarmed) {
            event.SetAlarmLead(vel::TimeValue(Any(kLeads)) * kMinute);
        }
        if (timed) {
            if (const int minutes = Any(kDurations); minutes != 0) {
                event.SetDuration(vel::TimeValue(minutes) * kMinute);
            }
        }
        event.SetFieldText(vel::kTextTag, text);
        return record;
    }

    void OneTime() {
        const vel::TimeValue day = DayFor(1);
        const bool timed = Pick(4) != 0;
        store_.CommitRecord(*NewEvent(day, timed, Any(kTexts)));
    }

    // A bar from some hour of its first day to 23:00 of its last.
    void Banner() {
        const int days = PerMille(50) ? 30 + Pick(91) : 1 + Pick(14);
        const vel::TimeValue hour = vel::TimeValue(Pick(12));
        const vel::RecordPtr record = store_.NewRecord();
        cal::EventAccessor banner(record);
        banner.MakeBanner(DayFor(days) + hour * 3600,
                          vel::TimeValue(days - 1) * kDay + (23 - hour) * 3600,
                          cal::BannerPlacement{int16_t(2 + 17 * Pick(3)), 55});
        banner.SetBannerColour(Any(kBarColours));
        banner.SetFieldText(vel::kTextTag, Any(kBannerTexts));
        store_.CommitRecord(*record);
    }

    const SeriesShape& AnySeriesShape() {
        int weight = Pick(100);
        for (const SeriesShape& shape : kSeries) {
            if (weight < shape.weight) {
                return shape;
            }
            weight -= shape.weight;
        }
        return kSeries[0];
    }

    void Series() {
        const SeriesShape& shape = AnySeriesShape();
        vel::TimeValue day = 0;
        vel::TimeValue end = 0;
        bool open = false;
        // History's series ended before the present or begin after it; the present's
        // began some time before it (or in it) and still run.
        for (;;) {
            const int lifeDays =
                shape.shortestDays + Pick(shape.longestDays - shape.shortestDays + 1);
            day =
                inPresent_ ? presentFirst_ - vel::TimeValue(Pick(int(lifeDays))) * kDay : AnyDay();
            end = std::min(lastValid_, day + vel::TimeValue(lifeDays) * kDay);
            open = inPresent_ ? PerMille(500) : PerMille(shape.openPerMille);
            const bool meets = day <= presentLast_ && (open || end >= presentFirst_);
            if (meets == inPresent_) {
                break;
            }
        }
        const bool yearly =
            shape.type == cal::kRepeatYearly || shape.type == cal::kRepeatNthWeekdayOfYear;
        const vel::RecordPtr record = NewEvent(day, PerMille(yearly ? 200 : 850), shape.text);
        const vel::TimeValue last = open ? vel::kNoLimit : end;
        cal::RecurrenceIterator series(record);
        series.SetRule(shape.type, day, last, 0, 0);
        // The dates worked on lie within the series' first years, open or not.
        const int span = int((std::min(end, day + 730 * kDay) - day) / kDay) + 1;
        if (shape.type == cal::kRepeatSpecial) {
            // A special series has only the dates put into it, its first among them.
            series.IncludeDate(day);
            for (int n = 1 + Pick(10); n > 0; --n) {
                series.IncludeDate(day + vel::TimeValue(Pick(span)) * kDay);
            }
        } else {
            if (PerMille(400)) {
                for (int n = 1 + Pick(4); n > 0; --n) {
                    const vel::TimeValue date =
                        series.NextAfter(day + vel::TimeValue(Pick(span)) * kDay);
                    if (date != 0 && date != vel::kNoLimit && date <= end) {
                        series.ExcludeDate(date);
                    }
                }
            }
            if (PerMille(200)) {
                for (int n = 1 + Pick(2); n > 0; --n) {
                    series.IncludeDate(day + vel::TimeValue(Pick(span)) * kDay);
                }
            }
        }
        store_.CommitRecord(*record);
    }

    static constexpr uint32_t kPresentSeed = 20261220;

    cal::CalendarStore& store_;
    std::mt19937 random_;
    const vel::TimeValue first_;
    const int days_;
    const vel::TimeValue lastValid_;
    const vel::TimeValue presentFirst_;
    const vel::TimeValue presentLast_;
    bool inPresent_ = false;
};

}  // namespace

vel::TimeValue Date(const char* text) {
    vel::TimeValue date = 0;
    if (!vel::ParseDate(text, date)) {
        std::abort();
    }
    return date;
}

void FillLargeCalendar(cal::CalendarStore& store, int events, uint32_t seed) {
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::StoreUpdate update(store);
        History(store, seed).Write(events);
        if (update.End() != 0) {
            std::abort();
        }
    });
    if (failed) {
        std::abort();
    }
}

int16_t MakeLargeCalendar(const std::string& path, int events, uint32_t seed) {
    cal::CalendarStore store(path);
    if (const int16_t status = store.StoreCreate(); status != 0) {
        return status;
    }
    if (const int16_t status = store.OpenDatabaseFile(); status != 0) {
        return status;
    }
    FillLargeCalendar(store, events, seed);
    store.CloseDatabaseFile();
    // The backup that the first change made is of the empty file.
    std::error_code ignored;
    std::filesystem::remove(path + store.BackupExtension(), ignored);
    return 0;
}

}  // namespace bench
