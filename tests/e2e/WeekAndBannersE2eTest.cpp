// The week window and the month view's banners as a user works with them: velcore run
// headless with scripts of gestures, each run a new start of the program in the same
// home, so that every change is read back from the calendar file after a restart.
//
// Points are those of the windows at their template sizes (the views brought there by
// the scripts' "size" lines) with the desktop's fonts.
// The month window (463 x 326): its grid of December 2026 has columns 66 pixels wide
// (the last 67) and rows of 54 or 55 from y 53; a banner's bar is 18 pixels high, and
// its start's point lies where a pencil pressed 4 pixels earlier would have made it.
// The week window (390 x 330): the next button's centre at (373, 16), the title's slot
// ends 4 pixels left of it, the previous button lies left of the title; Thursday's
// caption runs along y 39 to 55 in the right column, Friday's box below it from y 147,
// and the weekend's boxes from y 243, Saturday's left of x 286 and Sunday's right of
// x 292.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>

#include "CalendarRuns.h"
#include "TempDir.h"
#include "VelcoreRun.h"
#include "core/CalendarStore.h"
#include "rules/EventAccessor.h"
#include "rules/Recurrence.h"

namespace vel::e2e {
namespace {

constexpr TimeValue kHour = 3600;
constexpr TimeValue kDay = kSecondsPerDay;
constexpr int kCellWidth = 66;
constexpr int kLastCellWidth = 67;

// A banner as the file keeps it.
struct StoredBanner {
    TimeValue start = 0;
    TimeValue duration = 0;
    cal::BannerPlacement placement;
    cal::Colour colour;
    RecordId id = 0;
};

// The banners of the calendar file by their texts (the holidays' among them).
std::multimap<std::string, StoredBanner> Banners(const Home& home) {
    cal::CalendarStore store(CalendarFile(home));
    EXPECT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    RecordList banners;
    EXPECT_EQ(store.QueryBanners(banners), 0);
    std::multimap<std::string, StoredBanner> found;
    for (const RecordPtr& record : banners) {
        const cal::EventAccessor banner(record);
        found.emplace(banner.GetRecordText(),
                      StoredBanner{banner.Start(), banner.Duration(), banner.Placement(),
                                   banner.BannerColour(), record->Id()});
    }
    return found;
}

StoredBanner BannerNamed(const Home& home, const std::string& text) {
    const auto banners = Banners(home);
    const auto found = banners.find(text);
    EXPECT_NE(found, banners.end()) << text;
    return found != banners.end() ? found->second : StoredBanner{};
}

// Adds events to the calendar file between two runs.
template <typename Fill>
void Seed(const Home& home, Fill fill) {
    cal::CalendarStore store(CalendarFile(home));
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    ASSERT_FALSE(Guarded(nullptr, [&] { fill(store); }));
}

RecordPtr AddEvent(cal::CalendarStore& store, TimeValue start, const char* text, bool timed) {
    const RecordPtr record = store.NewRecord();
    cal::EventAccessor event(record);
    event.InitEvent(cal::kOneTimeEvent, start, 0, 0, timed ? cal::EventAccessor::kTimedFlag : 0);
    event.SetFieldText(kTextTag, text);
    store.CommitRecord(*record);
    return record;
}

void AddBanner(cal::CalendarStore& store, TimeValue start, TimeValue duration, const char* text) {
    const RecordPtr record = store.NewRecord();
    cal::EventAccessor banner(record);
    banner.MakeBanner(start, duration, {4, 0});
    banner.SetFieldText(kTextTag, text);
    store.CommitRecord(*record);
}

// The time a pencil pressed at x in the month grid gives on date (the cell's date): the
// distance into the cell, up to a multiple of 4, of the cell's seconds per pixel.
TimeValue PencilTime(TimeValue date, int x) {
    const int column = std::min(x / kCellWidth, 6);
    const int width = column == 6 ? kLastCellWidth : kCellWidth;
    const int steps = (x - column * kCellWidth + 3) / 4 * 4;
    return date + TimeValue(kDay / TimeValue(width)) * TimeValue(steps);
}

// A placement inside its box, of the box's height.
void ExpectPlacedInABox(const cal::BannerPlacement& placement) {
    EXPECT_GE(placement.scale, 54);
    EXPECT_LE(placement.scale, 55);
    EXPECT_GE(placement.offset, 2);
    EXPECT_LT(placement.offset + 18, placement.scale);
}

std::string Script(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(WeekAndBanners, TheWeekShowsMondayToSundayStepsAndReopensAfterARestart) {
    Home home;
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 1\nsize @front 463 326\n"));
    Seed(home, [&](cal::CalendarStore& store) {
        AddEvent(store, Date("2026-12-15") + 12 * kHour, "Lunch", true);
        AddEvent(store, Date("2026-12-17"), "Pay rent", false);
        const RecordPtr church = AddEvent(store, Date("2026-11-01") + 10 * kHour, "Church", true);
        cal::RecurrenceIterator(church).SetRule(cal::kRepeatWeekly, Date("2026-11-01"), kNoLimit, 0,
                                                0);
        store.CommitRecord(*church);
        AddBanner(store, Date("2026-12-18") + 18 * kHour, 28 * kHour, "Fair");
    });
    // The week button; Thursday's caption opens its day.
    const ProgramRun week = home.RunScript(
        "week.vel",
        Script({"launch Calendar 2", "size @front 390 330", "expect window \"Week: 12/14/2026\"",
                "expect text @front \"Week of Dec 14, 2026\"", "echo --week--", "print text @front",
                "echo --end--", "screenshot window @front week.png", "click @front 373 16",
                "expect text @front \"Week of Dec 21, 2026\"", "click @front 83 16",
                "click @front 83 16", "expect text @front \"Week of Dec 7, 2026\"",
                "click @front 340 16", "expect text @front \"Week of Dec 14, 2026\"",
                "click @front 300 47", "expect window \"Day: 12/17/2026\"", "quit"}));
    EXPECT_RAN(week);
    const std::string shown = week.out.substr(week.out.find("--week--"),
                                              week.out.find("--end--") - week.out.find("--week--"));
    for (const char* caption : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                                "Sunday", "14", "20"}) {
        EXPECT_EQ(CountLines(shown, caption), 1) << caption << "\n" << shown;
    }
    EXPECT_NE(shown.find("Lunch"), std::string::npos) << shown;
    EXPECT_EQ(CountLines(shown, "Pay rent"), 1) << shown;
    // The Sunday half-box is narrow: the series' text is cut after its time.
    EXPECT_NE(shown.find("10:00am C"), std::string::npos) << shown;
    EXPECT_EQ(CountLines(shown, "Fair"), 2) << "Friday's evening and Saturday\n" << shown;
    // The Sunday half-box is today's: the red mark lies under its caption, and the
    // yellow banner fills a line in Friday's and Saturday's boxes.
    const QImage image(QString::fromStdString(home.File("week.png")));
    ASSERT_FALSE(image.isNull());
    const int title = image.height() - 330;
    const int left = 4;
    EXPECT_GT(PixelsOf(image, QColor(255, 0, 0), QRect(left + 292, title + 227, 92, 17)), 40);
    EXPECT_GT(PixelsOf(image, QColor(255, 255, 0), QRect(left + 201, title + 148, 183, 78)), 1000);
    EXPECT_GT(PixelsOf(image, QColor(255, 255, 0), QRect(left + 198, title + 244, 88, 78)), 500);

    // The week was open when the program quit: it comes back on this week.
    const ProgramRun again = home.RunScript(
        "again.vel", Script({"expect window \"Week: 12/14/2026\"", "print windows"}));
    EXPECT_RAN(again);
}

TEST(WeekAndBanners, ABannerIsDrawnMovedStretchedRecolouredRenamedAndDeletedAcrossRestarts) {
    Home home;
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 1\nsize @front 463 326\n"));
    // An hour's banner on Monday the 14th at 9:00 (row 2, column 1), placed 4 pixels down.
    Seed(home, [&](cal::CalendarStore& store) {
        AddBanner(store, Date("2026-12-14") + 9 * kHour, kHour, "Dentist");
    });

    // The pencil draws from Tuesday the 8th to Thursday the 10th (row 1); the text
    // follows at once.
    EXPECT_RAN(home.RunScript(
        "draw.vel",
        Script({"launch Calendar 1", "size @front 463 326", "click @front 177 16", "drag @front 150 125 to 300 125",
                "type \"Conference\"", "key Return", "screenshot window @front drawn.png"})));
    StoredBanner conference = BannerNamed(home, "Conference");
    EXPECT_EQ(conference.start, PencilTime(Date("2026-12-08"), 150));
    EXPECT_EQ(conference.start + conference.duration, PencilTime(Date("2026-12-10"), 300));
    ExpectPlacedInABox(conference.placement);
    EXPECT_EQ(conference.colour, (cal::Colour{65535, 65535, 0}));

    // The move handle (the first 20 pixels of the bar, which starts 2 pixels right of
    // its start's point at x 152) one cell right and one row down: Wednesday the
    // 16th, the length kept. The hour's banner moved a row up keeps 20 hours.
    EXPECT_RAN(home.RunScript(
        "move.vel",
        Script({"launch Calendar 1", "size @front 463 326", "drag @front 158 130 to 224 185",
                "drag @front 95 170 to 95 115", "screenshot window @front moved.png"})));
    const StoredBanner moved = BannerNamed(home, "Conference");
    EXPECT_EQ(moved.start, PencilTime(Date("2026-12-16"), 216));
    EXPECT_EQ(moved.duration, conference.duration);
    ExpectPlacedInABox(moved.placement);
    const StoredBanner dentist = BannerNamed(home, "Dentist");
    EXPECT_EQ(dentist.start, PencilTime(Date("2026-12-07"), 90));
    EXPECT_EQ(dentist.duration, 72000u) << "an hour's banner dragged runs 20 hours";

    // The resize handle (the last 20 pixels, up to x 366) to Saturday the 19th; a
    // double press on the move handle makes it magenta; a press on its text edits it.
    EXPECT_RAN(home.RunScript(
        "change.vel",
        Script({"launch Calendar 1", "size @front 463 326", "drag @front 362 184 to 430 184",
                "double-click @front 224 184", "click @front 300 184", "key Ctrl+A",
                "type \"Summit\"", "key Return", "screenshot window @front changed.png"})));
    const StoredBanner summit = BannerNamed(home, "Summit");
    EXPECT_EQ(summit.start, moved.start);
    EXPECT_EQ(summit.start + summit.duration, PencilTime(Date("2026-12-19"), 430));
    EXPECT_EQ(summit.colour, (cal::Colour{65535, 0, 65535}));
    EXPECT_EQ(Banners(home).count("Conference"), 0u);
    const QImage changed(QString::fromStdString(home.File("changed.png")));
    ASSERT_FALSE(changed.isNull());
    const int title = changed.height() - 326;
    EXPECT_GT(PixelsOf(changed, QColor(255, 0, 255), QRect(4 + 222, title + 176, 200, 16)), 1500);

    // Dragged with Ctrl held, a copy lands a row up; the copy is selected by its
    // handle and deleted with the Delete key, and the original stays.
    EXPECT_RAN(home.RunScript("copy.vel",
                              Script({"launch Calendar 1", "size @front 463 326", "drag @front 224 184 to 224 129 copy",
                                      "screenshot window @front copied.png"})));
    auto banners = Banners(home);
    ASSERT_EQ(banners.count("Summit"), 2u);
    EXPECT_RAN(home.RunScript("delete.vel",
                              Script({"launch Calendar 1", "size @front 463 326", "click @front 224 125", "key Delete"})));
    banners = Banners(home);
    ASSERT_EQ(banners.count("Summit"), 1u);
    EXPECT_EQ(banners.find("Summit")->second.id, summit.id) << "the copy went";
    EXPECT_EQ(banners.count("Dentist"), 1u);

    // The week of the 14th lists the banner in its boxes, Wednesday to Saturday.
    const ProgramRun week =
        home.RunScript("week.vel", Script({"launch Calendar 2", "size @front 390 330", "print text @front",
                                           "screenshot window @front week-banners.png"}));
    EXPECT_RAN(week);
    EXPECT_EQ(CountLines(week.out, "Summit"), 4) << week.out;
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("week-banners.png"))).isNull());
}

}  // namespace
}  // namespace vel::e2e
