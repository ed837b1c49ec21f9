/*
 * Loads the calendar plug-in into a host and checks what the host sees of it: its menu, launch
 * buttons, preferences and the opening of documents. SetUp pins the clock, loads the library,
 * finds the application and loads its preferences; the tests then work through that application
 * and through the host's menus, launch pad and preferences. The folders lie under a temporary root
 * made anew for each test, so saved files do not pass from one test to the next. Tests that run
 * the preferences dialog queue a scripted answer first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CalendarResources.h"
#include "TempDir.h"
#include "velcore/Clock.h"
#include "velcore/ErrorCodes.h"
#include "velcore/FileRef.h"
#include "velcore/HostApp.h"
#include "velcore/HostMenus.h"
#include "velcore/LaunchPad.h"
#include "velcore/LayoutPage.h"
#include "velcore/runtime/HostEnvironment.h"
#include "velcore/runtime/HostPreferencesDialog.h"

namespace vel {
namespace {

using cal::kCalendarMenu;

// The calendar as the host sees it: loaded from its library into a host whose
// folders are all under a temporary root.
class CalendarAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pinned before the library is loaded, so that code asking for the time during loading
        // already gets the fixed one.
        PinClock(kNow);
        const PluginLoader::Result result =
            host.Loader().Load(std::string(VEL_PLUGIN_DIR) + "/datebook.so");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use app
        // without checking it. TearDown still runs and releases the clock.
        ASSERT_TRUE(result.loaded) << result.message;
        app = host.Loader().FindApp("CalendarApp");
        ASSERT_NE(app, nullptr);
        app->LoadPreferences();
    }
    // The pinned time is not part of the fixture and would otherwise stay in force for later tests
    // of the same process.
    void TearDown() override { UseSystemClock(); }

    // The cast is unchecked. It holds only while the host built from the options below has
    // ScriptedDialogs as its dialogs.
    ScriptedDialogs& Dialogs() { return static_cast<ScriptedDialogs&>(host.Dialogs()); }
    std::string DefaultPath() { return host.Shell().GetDataDirectory() + "MyCal.CL"; }

    // Within the application's module a button is identified by its up picture.
    LaunchButton& Button(uint16_t up) {
        LaunchButton* button = TheLaunchPad().FindButton(app->Module(), up);
        EXPECT_NE(button, nullptr) << "launch button " << up;
        return *button;
    }

    // The ids of the open document's windows, sorted.
    std::vector<uint16_t> WindowIds() const {
        // Looks at the first document only, and no document gives an empty list. Because the
        // result is sorted, expected lists must be in ascending order of id, whatever the order in
        // which the windows were opened.
        std::vector<uint16_t> ids;
        if (app->DocumentCount() == 0) {
            return ids;
        }
        HostDocument* doc = app->DocumentAt(0);
        for (size_t i = 0; i < doc->WindowCount(); ++i) {
            ids.push_back(doc->WindowAt(i)->WindowId());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void CloseAll() {
        app->CloseAllDocuments();
        ASSERT_EQ(app->DocumentCount(), 0u);
    }

    // Seconds from the start of 1904: 44914 days of 86400 seconds make 3880569600, midnight on 20
    // December, and 32400 more are the nine hours.
    static constexpr TimeValue kNow = 3880602000;  // 20 December 2026, 09:00
    // root must stay before host, which is built from its path. Members are destroyed in reverse
    // order, so the folder also outlives the host that uses it.
    test::TempDir root;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root.Path())};
    HostApp* app = nullptr;
};

TEST_F(CalendarAppTest, LoadsWithItsMenuAndLaunchButtons) {
    EXPECT_EQ(app->AppTitle(0), "Calendar");
    std::string extension, name;
    int16_t flag = 0;
    EXPECT_EQ(app->DocumentKind(extension, name, flag), 1);
    EXPECT_EQ(extension, "CL");
    EXPECT_EQ(name, "Calendar");
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(app->HasPreferencePage());
    EXPECT_TRUE(app->AppIcon());

    const HostMenus::Menu* menu = TheMenus().FindMenu(kCalendarMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "&Calendar");
    ASSERT_EQ(menu->items.size(), 10u);
    EXPECT_EQ(menu->items[0].caption, "&New Event\tCtrl+I");
    EXPECT_EQ(menu->items[0].commandId, 20553);
    EXPECT_EQ(menu->items[1].commandId, 20549);
    EXPECT_TRUE(menu->items[2].separator);
    // The application serves items 4 to 7; the windows bind the others.
    for (int position = 1; position <= 10; ++position) {
        SCOPED_TRACE(position);
        // Positions count from 1 while items counts from 0: the separator in items[2] is position
        // 3, just before position 4, the first one the application binds.
        EXPECT_EQ(TheMenus().IsMenuItemBound(kCalendarMenu, position),
                  position >= cal::kShowMonthItem && position <= cal::kShowMiniMonthItem);
    }

    const auto& buttons = TheLaunchPad().Buttons();
    ASSERT_EQ(buttons.size(), 4u);
    // One row for each button in the order of the launch pad, with its up, down and disabled
    // pictures.
    const uint16_t order[][3] = {
        {cal::kMonthButtonUp, cal::kMonthButtonDown, cal::kMonthButtonDisabled},
        {cal::kWeekButtonUp, cal::kWeekButtonDown, cal::kWeekButtonDisabled},
        {cal::kTodayButtonUp, cal::kTodayButtonDown, cal::kTodayButtonDisabled},
        {cal::kMiniMonthButtonUp, cal::kMiniMonthButtonDown, cal::kMiniMonthButtonDisabled}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->UpPicture(), order[i][0]);
        EXPECT_EQ(buttons[i]->DownPicture(), order[i][1]);
        EXPECT_EQ(buttons[i]->DisabledPicture(), order[i][2]);
        EXPECT_TRUE(buttons[i]->IsBound());
    }
}

TEST_F(CalendarAppTest, CreateAppTwiceBuildsOneApplication) {
    MiniAppInfo* descriptor = host.Loader().Plugins()[0].descriptor;
    // Loading in SetUp has already built the application, so this is a second call. It must keep
    // the same object and add neither buttons nor another menu.
    descriptor->CreateApp(descriptor);
    EXPECT_EQ(descriptor->app, app);
    EXPECT_EQ(TheLaunchPad().Buttons().size(), 4u);
    EXPECT_EQ(std::count_if(TheMenus().Menus().begin(), TheMenus().Menus().end(),
                            [](const HostMenus::Menu& menu) { return menu.id == kCalendarMenu; }),
              1);
}

TEST_F(CalendarAppTest, PreferencesHaveTheirDefaultsAndSurviveASave) {
    HostLayoutPage page;
    app->FillPreferencePage(page);
    EXPECT_EQ(LayoutControl(page, 1).Text(), "C A L E N D A R");
    // Nothing has been saved under this new root, so the page shows the built-in defaults.
    EXPECT_EQ(GetControlValue(LayoutControl(page, cal::kAlarmedEventsBox)), 0);
    EXPECT_EQ(GetControlValue(LayoutControl(page, cal::kShowEndTimeBox)), 1);
    EXPECT_EQ(GetControlValue(LayoutControl(page, cal::kHolidayBox)), 1);
    EXPECT_EQ(GetEditNumber(LayoutControl(page, cal::kDurationField)), 60);
    EXPECT_EQ(GetEditNumber(LayoutControl(page, cal::kAlarmBeforeField)), 0);

    SetControlValue(LayoutControl(page, cal::kAlarmedEventsBox), 1);
    SetEditText(LayoutControl(page, cal::kDurationField), "45");
    SetEditText(LayoutControl(page, cal::kAlarmBeforeField), "10");
    // Values travel in two steps: ReadPreferencePage takes them from the page into the
    // application, and SavePreferences writes them from there to the profile. Without the first
    // step the old values would be saved. The print page size is set on the application directly.
    app->ReadPreferencePage(page);
    app->SetPrintPageSize(1);
    app->SavePreferences();

    ProfileFile& prefs = ThePrefs();
    // The fallback of -1 differs from the values expected here, so a key that was not written
    // fails its check.
    EXPECT_EQ(prefs.ReadPrefInt("Calendar", "Alarmed Events", -1), 1);
    EXPECT_EQ(prefs.ReadPrefInt("Calendar", "Default Duration", -1), 45);
    EXPECT_EQ(prefs.ReadPrefInt("Calendar", "Alarm Time Before Events", -1), 10);
    EXPECT_EQ(prefs.ReadPrefInt("Calendar", "Print Page Size", -1), 1);
    EXPECT_EQ(prefs.ReadPrefInt("Calendar", "Print Guides", -1), 0);

    // What was saved is read back by the next start.
    std::unique_ptr<ProfileFile> reread = ProfileFile::Open(prefs.Path(), false);
    EXPECT_EQ(reread->ReadPrefInt("Calendar", "Default Duration", -1), 45);
    app->LoadPreferences();
    HostLayoutPage again;
    app->FillPreferencePage(again);
    EXPECT_EQ(GetEditNumber(LayoutControl(again, cal::kDurationField)), 45);
    EXPECT_EQ(app->GetPrintPageSize(), 1);
}

TEST_F(CalendarAppTest, OnlyTheEndTimeBoxAsksForARedraw) {
    HostLayoutPage page;
    app->FillPreferencePage(page);
    SetEditText(LayoutControl(page, cal::kDurationField), "90");
    // The result tells whether the windows need a redraw, not whether a value changed: 90 is taken
    // over here all the same.
    EXPECT_FALSE(app->ReadPreferencePage(page)) << "a new duration needs no redraw";

    SetControlValue(LayoutControl(page, cal::kShowEndTimeBox), 0);
    EXPECT_TRUE(app->ReadPreferencePage(page)) << "the end-time box changes what windows show";
    // The first read stored the 0, so this one finds the page and the application in agreement.
    EXPECT_FALSE(app->ReadPreferencePage(page)) << "reading the same page again changes nothing";
}

TEST_F(CalendarAppTest, MinuteFieldsTakeAtMostThreeDigits) {
    HostLayoutPage page;
    app->FillPreferencePage(page);
    // 6 and 9 are the numbers of the duration and alarm time fields in the page's layout.
    for (int field : {6, 9}) {
        SCOPED_TRACE(field);
        HostControl& control = LayoutControl(page, field);
        EXPECT_EQ(control.MaxLength(), 3);
        // Emptied first, since text already in the field would count towards the three digits.
        SetEditText(control, "");
        control.TypeText("12a4");
        // The letter is dropped and takes no room: 1, 2 and 4 fill the field, so the 5 typed next
        // is ignored.
        EXPECT_EQ(GetEditText(control), "124");
        control.TypeText("5");
        EXPECT_EQ(GetEditText(control), "124");
    }
}

TEST_F(CalendarAppTest, ShowTodayWithoutACalendarHasTheHostOpenOne) {
    // First press: no calendar exists, so the host creates the default one, and a new
    // calendar opens on its month.
    EXPECT_TRUE(Button(cal::kTodayButtonUp).Press());
    ASSERT_EQ(app->DocumentCount(), 1u);
    EXPECT_TRUE(FileExists(CreateFileRef(DefaultPath())));
    EXPECT_EQ(WindowIds(), std::vector<uint16_t>{cal::kMonthWindow});
    CloseAll();

    // Second press: the host opens the existing file, which shows today's day window.
    EXPECT_TRUE(TheMenus().ChooseMenuItem(kCalendarMenu, cal::kShowTodayItem));
    ASSERT_EQ(app->DocumentCount(), 1u);
    EXPECT_EQ(WindowIds(), std::vector<uint16_t>{cal::kDayWindow});
    CloseAll();

    // Nothing is pending any more: a plain open restores what was open when it closed.
    ASSERT_EQ(app->OpenDocument(DefaultPath()), 0);
    EXPECT_EQ(WindowIds(), std::vector<uint16_t>{cal::kDayWindow});
}

TEST_F(CalendarAppTest, ShowCommandsUseTheOpenCalendar) {
    ASSERT_EQ(app->NewDocument(DefaultPath(), 0), 0);
    // Chosen by title and caption, which are matched without the shortcut marks in the item's
    // text; other tests choose by menu id and position.
    EXPECT_TRUE(TheMenus().ChooseMenuItem("&Calendar", "Show Week"));
    EXPECT_TRUE(TheMenus().ChooseMenuItem("&Calendar", "Show Mini-Month"));
    EXPECT_TRUE(TheMenus().ChooseMenuItem("&Calendar", "Show Month"));
    EXPECT_EQ(app->DocumentCount(), 1u);
    // NewDocument has already opened the month window, so Show Month adds no second one.
    EXPECT_EQ(WindowIds(),
              (std::vector<uint16_t>{cal::kMonthWindow, cal::kWeekWindow, cal::kMiniMonthWindow}));
}

TEST_F(CalendarAppTest, ACalendarReopensWithTheWindowsItClosedWith) {
    ASSERT_EQ(app->NewDocument(DefaultPath(), 0), 0);
    HostDocument* doc = app->DocumentAt(0);
    TheMenus().ChooseMenuItem(kCalendarMenu, cal::kShowWeekItem);
    TheMenus().ChooseMenuItem(kCalendarMenu, cal::kShowMiniMonthItem);
    // The month is at index 0 because a new calendar opens it before the commands above add
    // theirs.
    doc->WindowAt(0)->Close();  // the month window
    ASSERT_EQ(WindowIds(), (std::vector<uint16_t>{cal::kWeekWindow, cal::kMiniMonthWindow}));
    CloseAll();

    ASSERT_EQ(app->OpenDocument(DefaultPath()), 0);
    EXPECT_EQ(WindowIds(), (std::vector<uint16_t>{cal::kWeekWindow, cal::kMiniMonthWindow}));
}

TEST_F(CalendarAppTest, TheDefaultCalendarIsMadeOnlyWhenItIsMissing) {
    ASSERT_EQ(app->CreateDefaultDocument(), 0);
    ASSERT_EQ(app->DocumentCount(), 1u);
    CloseAll();
    // Read after the close, because closing stores the state of the windows in the file and could
    // change the bytes.
    const std::string before = test::ReadFileBytes(DefaultPath());
    // The file exists now, so the call succeeds without opening a document or rewriting anything.
    EXPECT_EQ(app->CreateDefaultDocument(), 0);
    EXPECT_EQ(app->DocumentCount(), 0u);
    EXPECT_EQ(test::ReadFileBytes(DefaultPath()), before);
}

TEST_F(CalendarAppTest, AFileThatIsNoCalendarIsRefusedAndLeftAlone) {
    const std::string path = host.Shell().GetDataDirectory() + "Broken.CL";
    test::WriteFileBytes(path, std::string(4096, '\x5a'));
    EXPECT_EQ(app->OpenDocument(path), kErrNotRecordFile);
    EXPECT_EQ(app->DocumentCount(), 0u);
    EXPECT_EQ(test::ReadFileBytes(path), std::string(4096, '\x5a'));
}

// The calendar's page in the host's preferences dialog.
TEST_F(CalendarAppTest, TheCalendarPageIsNumberedAsItsLayoutSays) {
    HostPreferencesDialog dialog;
    // After the host's own pages.
    ASSERT_EQ(dialog.PageCount(), 4u);
    EXPECT_EQ(dialog.PageTitle(0), "General");
    EXPECT_EQ(dialog.PageTitle(1), "About Me");
    EXPECT_EQ(dialog.PageTitle(2), "Accounts");
    EXPECT_EQ(dialog.PageTitle(3), "Calendar");
    HostLayoutPage& page = dialog.Page(3);
    EXPECT_EQ(page.LayoutId(), 3007);
    ASSERT_EQ(page.ControlCount(), 13);
    // Control numbers count from 1, and the scripted answers use the same ones, as in "press 2".
    // Of the 13 controls, 7 and 10 to 12 are not compared.
    const struct {
        int number;
        LayoutKind kind;
        const char* text;
    } items[] = {
        {1, LayoutKind::kStaticText, "C A L E N D A R"},
        {2, LayoutKind::kCheckBox, "Automatically alarm scheduled events"},
        {3, LayoutKind::kCheckBox, "Show end time for scheduled events in day and week"},
        {4, LayoutKind::kCheckBox, "Include holidays in new calendars"},
        {5, LayoutKind::kStaticText, "Default duration:"},
        {6, LayoutKind::kEditField, "60"},
        {8, LayoutKind::kStaticText, "Default alarm time:"},
        {9, LayoutKind::kEditField, "0"},
        {13, LayoutKind::kFrame, ""},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.number);
        EXPECT_EQ(page.Control(item.number)->Kind(), item.kind);
        EXPECT_EQ(page.Control(item.number)->Text(), item.text);
    }
}

TEST_F(CalendarAppTest, AcceptingReadsThePagesBackAndRedrawsWhenAPageAsks) {
    // The answer must be queued before the menu item opens the dialog. Here press 2 turns the
    // alarm box from 0 to 1, and type 6 replaces the 60 with 45 instead of adding to it.
    Dialogs().QueueAnswer("page Calendar; press 2; type 6 45; ok");
    ASSERT_TRUE(TheMenus().ChooseMenuItem(HostMenus::kFileMenu, 13));
    HostLayoutPage page;
    // Filled afresh from the application, so the values show that ok carried them from the
    // dialog's own page into it.
    app->FillPreferencePage(page);
    EXPECT_EQ(page.Control(2)->Value(), 1);
    EXPECT_EQ(page.Control(6)->Text(), "45");

    HostPreferencesDialog quiet;
    Dialogs().QueueAnswer("page Calendar; type 6 50; ok");
    EXPECT_TRUE(quiet.Run());
    EXPECT_FALSE(quiet.Redrew());
    // "Show end time" changes what the windows show.
    HostPreferencesDialog loud;
    Dialogs().QueueAnswer("page Calendar; press 3; ok");
    // press 3 turned the end-time box from 1 to 0, the change for which ReadPreferencePage asks
    // for a redraw.
    EXPECT_TRUE(loud.Run());
    EXPECT_TRUE(loud.Redrew());
    // Cancelling keeps what was there.
    HostPreferencesDialog cancelled;
    Dialogs().QueueAnswer("page Calendar; type 6 5; cancel");
    // Run returns false on cancel. The page filled next still has the 50 of the quiet run, not the
    // 5 typed here.
    EXPECT_FALSE(cancelled.Run());
    app->FillPreferencePage(page);
    EXPECT_EQ(page.Control(6)->Text(), "50");
}

}  // namespace
}  // namespace vel
