// The preferences as a user meets them: the host's General page with the privacy
// password and the private events it guards, the calendar page's fields, and a
// copied home that opens its own calendar.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "CalendarRuns.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST(Preferences, APasswordSetOnTheGeneralPageGuardsPrivateEvents) {
    Home home;
    // The month opens on today with its cell selected: typing makes an event there.
    const ProgramRun run = home.RunScript("private.vel", R"(launch Calendar 1
type "Gift"
key Return
expect text @front "Gift"
# Without a password nothing can be made private.
menu Calendar "Set Privacy Flag"
expect message "set a privacy password in File > Preferences > General"
expect text @front "Gift"
preferences
screenshot dialog general-none.png
answer text SECRET
answer text SECRET
press "Set Password..."
screenshot dialog general-set.png
cancel
menu Calendar "Set Privacy Flag"
echo --private--
print text @front
answer text SECRET
menu Calendar "Show All Private Text..."
echo --shown--
print text @front
menu Calendar "Hide All Private Text"
echo --hidden--
print text @front
)");
    EXPECT_RAN(run);
    const std::string made = Between(run.out, "", "--private--");
    EXPECT_EQ(CountLines(made, "password: Enter the new privacy password again:"), 1) << made;
    const std::string hiddenFirst = Between(run.out, "--private--", "--shown--");
    EXPECT_EQ(CountLines(hiddenFirst, "Private"), 1) << hiddenFirst;
    EXPECT_EQ(CountLines(hiddenFirst, "Gift"), 0) << hiddenFirst;
    // Showing asked for the password, hiding did not.
    EXPECT_EQ(CountLines(run.out, "password: Enter the privacy password:"), 1) << run.out;
    const std::string shown = Between(run.out, "--shown--", "--hidden--");
    EXPECT_EQ(CountLines(shown, "Gift"), 1) << shown;
    EXPECT_EQ(CountLines(shown, "Private"), 0) << shown;
    const std::string hidden = Between(run.out, "--hidden--", "");
    EXPECT_EQ(CountLines(hidden, "Private"), 1) << hidden;
    EXPECT_EQ(CountLines(hidden, "Gift"), 0) << hidden;
    // The password was set at once, though the dialog was cancelled; only its hash
    // is kept.
    const std::string prefs = vel::test::ReadFileBytes(home.PreferenceFile());
    EXPECT_NE(prefs.find("Privacy Password=$argon2id$"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("SECRET"), std::string::npos);

    for (const char* shot : {"general-none.png", "general-set.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_FALSE(QImage(QString::fromStdString(home.File(shot))).isNull());
    }
    EXPECT_NE(QImage(QString::fromStdString(home.File("general-none.png"))),
              QImage(QString::fromStdString(home.File("general-set.png"))))
        << "the page shows the password's state";
}

TEST(Preferences, AFourthDigitInTheDefaultDurationBeeps) {
    Home home;
    const ProgramRun run = home.RunScript("duration.vel", R"(preferences
page Calendar
# Emptied, which gives it the focus; then typed key by key.
set 6 ""
echo --typing--
type "1234"
echo --typed--
expect control 6 123
ok
)");
    EXPECT_RAN(run);
    EXPECT_EQ(CountLines(Between(run.out, "--typing--", "--typed--"), "beep"), 1) << run.out;
    EXPECT_NE(vel::test::ReadFileBytes(home.PreferenceFile()).find("Default Duration=123"),
              std::string::npos);
}

TEST(Preferences, ACopiedHomeOpensItsOwnCalendar) {
    const TimeValue today = Date("2026-12-20");
    Home original;
    EXPECT_RAN(original.RunScript("first.vel", "launch Calendar 1\ntype \"Mine\"\nkey Return\n"));
    const std::string prefs = vel::test::ReadFileBytes(original.PreferenceFile());
    EXPECT_NE(prefs.find("Last Document CL=MyCal.CL"), std::string::npos) << prefs;

    Home copy;
    copy.CopyFrom(original);
    // The month comes back with the copied calendar; what is typed goes into the copy.
    const ProgramRun run = copy.RunScript("again.vel", R"(expect text @front "Mine"
type "Copy"
key Return
)");
    EXPECT_RAN(run);
    EXPECT_TRUE(Holds(LinesOn(copy, today), "Copy"));
    EXPECT_TRUE(Holds(LinesOn(copy, today), "Mine"));
    EXPECT_FALSE(Holds(LinesOn(original, today), "Copy"));
}

}  // namespace
}  // namespace vel::e2e
