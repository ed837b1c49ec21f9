/*
 * Checks how the lines of a day cell are ordered and which dates an event falls on. The first test
 * compares bare records through LineOrder, with no store involved. The fixture tests commit events
 * to a CalendarStore in a temporary directory, fill an OccurrenceSpan from it and read the lines
 * of its dates, usually after sorting them. Listing turns such a span into strings of ids and
 * minutes, so that one comparison covers dates, membership and order together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "core/CalendarStore.h"
#include "core/LineOrder.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

constexpr vel::TimeValue kDay = vel::kSecondsPerDay;
constexpr vel::TimeValue kHour = vel::kSecondsPerHour;
// A midnight, 44909 whole days of 86400 seconds, so adding hours to it gives a time of day on that
// same date.
constexpr vel::TimeValue kMonday = 3880137600;  // 14 December 2026

// An event of one of the three kinds, with no store behind it.
vel::RecordPtr Event(int16_t kind, vel::TimeValue start, const std::string& text, bool timed) {
    auto record = std::make_shared<vel::HostRecord>();
    EventAccessor event(record);
    if (kind == kBannerEvent) {
        // A banner ignores the timed argument, and the ones made here last one day each.
        event.MakeBanner(start, kDay, BannerPlacement{});
    } else {
        event.InitEvent(kind, start, 0, 0, timed ? EventAccessor::kTimedFlag : 0);
    }
    event.SetFieldText(vel::kTextTag, text);
    return record;
}

TEST(LineOrderTest, BannersThenUntimedThenTimedEventsThenTexts) {
    struct Case {
        const char* name;
        vel::RecordPtr a, b;
        int order;
    };
    // Two rows with their numbers: 08:00 two days later ranks before 09:00, since 480 minutes are
    // fewer than 540 once the date is dropped. "Meeting with the" is exactly 16 characters, so the
    // two board meetings tie before "budget" and "agenda" are reached.
    const Case cases[] = {
        {"a banner before an earlier event",
         Event(kBannerEvent, kMonday + 9 * kHour, "Fair", false),
         Event(kOneTimeEvent, kMonday + 8 * kHour, "Call", true), -1},
        {"banners by time of day", Event(kBannerEvent, kMonday + 9 * kHour, "A", false),
         Event(kBannerEvent, kMonday + 8 * kHour, "B", false), 1},
        {"banners at one time tie whatever their texts", Event(kBannerEvent, kMonday, "Zoo", false),
         Event(kBannerEvent, kMonday, "Art", false), 0},
        {"untimed before timed", Event(kRepeatingEvent, kMonday + 7 * kHour, "Z", true),
         Event(kOneTimeEvent, kMonday + 10 * kHour, "A", false), 1},
        {"timed by time of day, not by date",
         Event(kOneTimeEvent, kMonday + 2 * kDay + 8 * kHour, "Z", true),
         Event(kRepeatingEvent, kMonday + 9 * kHour, "A", true), -1},
        {"same time: by text, letters without case",
         Event(kOneTimeEvent, kMonday + 8 * kHour, "apple", true),
         Event(kOneTimeEvent, kMonday + 8 * kHour, "Banana", true), -1},
        {"untimed: the time of day does not count",
         Event(kOneTimeEvent, kMonday + 5 * kHour, "Zinc", false),
         Event(kOneTimeEvent, kMonday, "Iron", false), 1},
        {"a text and its beginning tie", Event(kOneTimeEvent, kMonday, "Lunch", false),
         Event(kOneTimeEvent, kMonday, "Lunch with Ann", false), 0},
        {"only 16 characters count",
         Event(kOneTimeEvent, kMonday, "Meeting with the board: budget", false),
         Event(kOneTimeEvent, kMonday, "Meeting with the board: agenda", false), 0},
        {"no text", Event(kOneTimeEvent, kMonday, "", false),
         Event(kOneTimeEvent, kMonday, "Any", false), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ties of Compare are not transitive: an empty text ties with "Any" and with "Zinc", yet
        // those two differ. Sorting needs a consistent order, which is why Before exists beside it
        // and puts a text ahead of a longer one that it begins.
        const LineOrder::Key a = LineOrder::KeyOf(c.a);
        const LineOrder::Key b = LineOrder::KeyOf(c.b);
        EXPECT_EQ(LineOrder::Compare(a, b), c.order);
        // Swapping the arguments must flip the sign exactly, so a row of the table states one
        // direction and covers both.
        EXPECT_EQ(LineOrder::Compare(b, a), -c.order);
        // The sorting order agrees wherever the comparison decides, and is strict.
        EXPECT_FALSE(LineOrder::Before(a, b) && LineOrder::Before(b, a));
        if (c.order != 0) {
            EXPECT_EQ(LineOrder::Before(a, b), c.order < 0);
        }
    }
    // Ties of a text and its beginning sort the shorter first.
    EXPECT_TRUE(LineOrder::Before(LineOrder::KeyOf(Event(kOneTimeEvent, 0, "Lunch", false)),
                                  LineOrder::KeyOf(Event(kOneTimeEvent, 0, "lunch w", false))));
}

class OccurrenceSpanTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with a store
    // that was not first created and then opened.
    void SetUp() override {
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
    }

    // Only kBannerEvent matters in kind: any other value starts as a one-time event, and a nonzero
    // type then gives it a rule that runs until last. The flags have no effect on a banner. The id
    // returned is what the expected listings are built from.
    vel::RecordId Add(int16_t kind, vel::TimeValue start, vel::TimeValue duration,
                      const std::string& text, uint32_t flags, int16_t type = 0,
                      vel::TimeValue last = vel::kNoLimit) {
        const vel::RecordPtr record = store.NewRecord();
        EventAccessor event(record);
        if (kind == kBannerEvent) {
            event.MakeBanner(start, duration, BannerPlacement{});
        } else {
            event.InitEvent(kOneTimeEvent, start, 0, 0, flags);
            event.SetDuration(duration);
        }
        event.SetFieldText(vel::kTextTag, text);
        if (type != 0) {
            RecurrenceIterator(record).SetRule(type, start, last, 0, 0);
        }
        // Text and rule are set before this, so the commit stores the finished event.
        store.CommitRecord(*record);
        return record->Id();
    }

    // "date: id@time-of-day ..." for each date of the span, in the order filled.
    std::vector<std::string> Listing(vel::TimeValue first, vel::TimeValue last, bool banners) {
        // The span is filled, then sorted, then read. When last lies before first there are no
        // dates and the result is empty, so a caller that indexes [0] must ask for at least one
        // date.
        OccurrenceSpan span(first, last);
        EXPECT_EQ(span.Fill(store, banners), 0);
        span.SortLines();
        std::vector<std::string> listing;
        for (size_t i = 0; i < span.DateCount(); ++i) {
            // Widened to a signed type so that the date before kMonday comes out as -1.
            const int64_t days = (int64_t(span.DateAt(i)) - int64_t(kMonday)) / kDay;
            std::string line = std::to_string(days) + ":";
            for (const Occurrence& occurrence : span.LinesOn(i)) {
                // A banner's line keeps the start of the banner itself, which may lie on an
                // earlier date. Any other line must start on the date that lists it.
                EXPECT_TRUE(vel::Midnight(occurrence.start) == span.DateAt(i) ||
                            EventAccessor(occurrence.event).Kind() == kBannerEvent);
                line.append(" ")
                    .append(std::to_string(occurrence.event->Id()))
                    .append("@")
                    .append(std::to_string(vel::TimeOfDay(occurrence.start) / 60));
            }
            listing.push_back(line);
        }
        return listing;
    }

    // The directory is declared before the store because members are built in this order and
    // destroyed in reverse: the store needs the path, and it must be gone before its directory is.
    vel::test::TempDir dir;
    CalendarStore store{dir.File("Span.CL")};
};

TEST_F(OccurrenceSpanTest, EachDateListsItsEventsInDayCellOrder) {
    // 1: untimed on Monday; 2: timed at the last second of Monday; 3: Tuesday 00:00.
    const vel::RecordId untimed = Add(kOneTimeEvent, kMonday, 0, "Untimed", 0);
    // Second 86399 of the day, listed as minute 1439 because the division rounds down. One second
    // later would belong to the next date.
    const vel::RecordId lastSecond = Add(kOneTimeEvent, kMonday + kDay - 1, 0, "Late", 1);
    const vel::RecordId tuesday = Add(kOneTimeEvent, kMonday + kDay, 0, "Tuesday", 0);
    // Every weekday at 08:30, until Wednesday.
    const vel::RecordId standUp = Add(kOneTimeEvent, kMonday + 510 * 60, 900, "Stand-up", 1,
                                      kRepeatWeekdays, kMonday + 2 * kDay);
    // From Sunday 21:00 for three hours: it touches Monday's midnight, so Monday too.
    const vel::RecordId banner = Add(kBannerEvent, kMonday - 3 * kHour, 3 * kHour, "Fair", 0);
    const auto id = [](vel::RecordId i) { return std::to_string(i); };
    // The banner ends exactly at kMonday and is still listed there, with its own start of 21:00
    // (minute 1260) on both dates. The stand-up shows on date 2 although 08:30 is later than the
    // midnight given as its last date, so that limit includes the whole day. Date 3 has no lines
    // but keeps its entry.
    EXPECT_EQ(Listing(kMonday - kDay, kMonday + 3 * kDay, true),
              (std::vector<std::string>{
                  "-1: " + id(banner) + "@1260",
                  "0: " + id(banner) + "@1260 " + id(untimed) + "@0 " + id(standUp) + "@510 " +
                      id(lastSecond) + "@1439",
                  "1: " + id(tuesday) + "@0 " + id(standUp) + "@510",
                  "2: " + id(standUp) + "@510",
                  "3:",
              }));
    EXPECT_EQ(Listing(kMonday, kMonday, false)[0],
              "0: " + id(untimed) + "@0 " + id(standUp) + "@510 " + id(lastSecond) + "@1439")
        << "the month grid shows its banners elsewhere";
    EXPECT_TRUE(Listing(kMonday + kDay, kMonday, true).empty()) << "a span that ends first";
}

TEST_F(OccurrenceSpanTest, LinesThatTieKeepTheOrderOfTheirStarts) {
    // Banners at one time of day tie whatever their texts, and untimed events of one
    // text tie. Their lines go by start (the order of index 1), not by id nor by the
    // length of their intervals.
    const vel::RecordId shortBanner = Add(kBannerEvent, kMonday + 9 * kHour, kDay, "Short", 0);
    // It starts ten days earlier and ends ten days later than kMonday at 09:00, so it covers the
    // listed date. It was added second, yet has to be listed first.
    const vel::RecordId longBanner =
        Add(kBannerEvent, kMonday - 10 * kDay + 9 * kHour, 20 * kDay, "Long", 0);
    const vel::RecordId shortSeries =
        Add(kOneTimeEvent, kMonday - 2 * kDay, 0, "Gym", 0, kRepeatDaily, kMonday + 2 * kDay);
    const vel::RecordId openSeries =
        Add(kOneTimeEvent, kMonday - 30 * kDay, 0, "gym", 0, kRepeatDaily);
    const vel::RecordId oneTime = Add(kOneTimeEvent, kMonday, 0, "GYM", 0);
    const auto id = [](vel::RecordId i) { return std::to_string(i); };
    // The one-time event leads the untimed lines although it starts last. The two series follow by
    // start, 30 days back before 2 days back, which is the reverse of the order they were added
    // in.
    EXPECT_EQ(Listing(kMonday, kMonday, true)[0],
              "0: " + id(longBanner) + "@540 " + id(shortBanner) + "@540 " + id(oneTime) + "@0 " +
                  id(openSeries) + "@0 " + id(shortSeries) + "@0");
}

TEST_F(OccurrenceSpanTest, StartsOutsideTheValidDatesNeitherWrapNorLoop) {
    constexpr vel::TimeValue kLastDate = vel::kLastValidDate;  // 31 December 2038
    // Neither of these two may show on any valid date.
    Add(kOneTimeEvent, 0xFFFFFFF0, 0, "Past the end", 1);
    Add(kOneTimeEvent, 0xFFFFFFF0, 0, "Daily past the end", 1, kRepeatDaily);
    // In 32 bits, adding 0xFFFFFFFF to a start gives one second before that start, so an end
    // computed that way would make this banner seem over before it began.
    const vel::RecordId wide = Add(kBannerEvent, kLastDate, 0xFFFFFFFF, "Wide", 0);
    // Starts before the first valid date and ends exactly at midnight of the second one. It must
    // therefore show at index 1 of the later span and no longer at index 2.
    const vel::RecordId early = Add(kBannerEvent, 0, vel::kFirstValidTime + kDay, "Early", 0);
    // Occurs at the last second of the final two valid dates. The occurrence after those would
    // fall past the range, where the walk has to stop.
    const vel::RecordId lastDaily =
        Add(kOneTimeEvent, kLastDate - kDay + 86399, 0, "Daily at 23:59", 1, kRepeatDaily);
    OccurrenceSpan end(kLastDate - kDay, vel::kNoLimit);
    ASSERT_EQ(end.DateCount(), 2u) << "the span stops at the last valid date";
    ASSERT_EQ(end.Fill(store, true), 0);
    end.SortLines();
    std::vector<vel::RecordId> lastDay;
    for (const Occurrence& line : end.LinesOn(1)) {
        lastDay.push_back(line.event->Id());
        EXPECT_TRUE(vel::Midnight(line.start) == kLastDate || line.event->Id() == wide);
    }
    // Banners come first. The two events that start at 0xFFFFFFF0 must be absent.
    EXPECT_EQ(lastDay, (std::vector<vel::RecordId>{wide, lastDaily}));

    OccurrenceSpan start(0, vel::kFirstValidTime + 2 * kDay);
    ASSERT_EQ(start.DateCount(), 3u) << "the span starts at the first valid date";
    ASSERT_EQ(start.Fill(store, true), 0);
    // The size is asserted before [0] is read, since a failure here has to stop the test ahead of
    // that access.
    ASSERT_EQ(start.LinesOn(1).size(), 1u);
    EXPECT_EQ(start.LinesOn(1)[0].event->Id(), early);
    EXPECT_TRUE(start.LinesOn(2).empty());
}

}  // namespace
}  // namespace cal
