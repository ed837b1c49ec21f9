/*
 * Connects the calendar to its host: it binds the show commands to menu items and launch buttons,
 * creates and opens calendar documents, keeps the preferences and passes notifier commands to the
 * alarm queue. A show command goes to a document that is already open; without one, it leaves the
 * wanted window in pendingView and asks the shell to open a calendar. pendingView and
 * useHolidayFile_ thus act as unspoken arguments to opening a document, so their values must be in
 * place before a document is made or shown.
 */
#include "core/CalendarApp.h"

#include <velcore/Clock.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostCursor.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostMenus.h>
#include <velcore/HostShell.h>
#include <velcore/LaunchPad.h>
#include <velcore/ProfileFile.h>

#include "core/Alarms.h"
#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "core/NotifierLink.h"

namespace cal {
namespace {

using Handler = void (CalendarApp::*)();

// The four show commands: the calendar menu position that runs each, and the
// pictures of its launch button (up, down, disabled), in the order the buttons appear.
struct ShowCommand {
    int menuPosition;
    Handler handler;
    uint16_t pictures[3];
};
// The table is read twice, by the constructor for the menu and by InstallLaunchButtons for the
// buttons, so a new row needs both a menu position and three pictures.
constexpr ShowCommand kShowCommands[] = {
    {kShowMonthItem,
     &CalendarApp::ShowMonth,
     {kMonthButtonUp, kMonthButtonDown, kMonthButtonDisabled}},
    {kShowWeekItem, &CalendarApp::ShowWeek, {kWeekButtonUp, kWeekButtonDown, kWeekButtonDisabled}},
    {kShowTodayItem,
     &CalendarApp::ShowToday,
     {kTodayButtonUp, kTodayButtonDown, kTodayButtonDisabled}},
    {kShowMiniMonthItem,
     &CalendarApp::ShowMiniMonth,
     {kMiniMonthButtonUp, kMiniMonthButtonDown, kMiniMonthButtonDisabled}},
};

// Three digits without a sign keep typed input within 0 to 999, so ReadPreferencePage can narrow
// it to int16_t without loss.
void SetUpMinutesField(vel::HostControl& field, int16_t minutes) {
    vel::SetEditMaxLength(field, 3);
    vel::SetEditCharset(field, "1234567890");
    vel::SetEditNumber(field, minutes);
}

}  // namespace

// Null when no application is loaded for this module or it is of another class; callers must test
// for it.
CalendarApp* CalendarApp::Loaded() {
    return dynamic_cast<CalendarApp*>(vel::LoadedApp(vel::ThisModule()));
}

CalendarApp::CalendarApp(MiniAppInfo& descriptor) : vel::HostApp(descriptor) {
    const bool failed = vel::Guarded(Instance(), [this] {
        // The settle function is set before the link connects, so that no answer arriving over it
        // finds none.
        notifier_.SetSettle(&Alarms::Settle);
        notifier_.Connect();
        vel::TheMenus().InstallMenu(Module(), kCalendarMenu);
        for (const ShowCommand& command : kShowCommands) {
            // The binding holds this and its own copy of the handler, so it must be removed before
            // the application goes away.
            vel::TheMenus().BindMenuItem(
                kCalendarMenu, command.menuPosition, this,
                [this, handler = command.handler](int32_t) { (this->*handler)(); }, 0);
        }
        // During construction this call runs the version of this class, even if a derived class
        // overrides it.
        InstallLaunchButtons(vel::TheDesktop());
    });
    if (failed) {
        // Nothing of a half-built calendar stays behind.
        vel::TheMenus().RemoveMenusOf(Module());
        vel::TheLaunchPad().RemoveButtonsOf(Module());
        // The error is raised again only after the clean-up, so the caller still learns that the
        // calendar failed to start.
        vel::RaisePendingError();
    }
}

CalendarApp::~CalendarApp() {
    notifier_.Disconnect();
}

void CalendarApp::DocumentClosing(vel::HostDocument& doc) {
    // currentDocument doesn't own its document, and ChooseDocument returns it untested beyond
    // null, so it must be cleared before the document goes.
    if (currentDocument == &doc) {
        currentDocument = nullptr;
    }
    vel::HostApp::DocumentClosing(doc);
}

// Returns 0 when the document was made, but also when path is open already; in that case nothing
// is created or shown. Any other status is the one MakeDocumentGuarded gave.
int16_t CalendarApp::NewDocument(const std::string& path, int32_t flags) {
    vel::BusyCursor busy;
    if (FindDocument(path) != nullptr) {
        return 0;
    }
    CalendarDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -2, doc, [&](CalendarDocument& made) { return made.Create(path, flags); }, *this);
    if (status != 0) {
        return status;
    }
    // A new calendar always opens on its month.
    pendingView = kMonthWindow;
    doc->OpenInitialView();
    // This must follow OpenInitialView: before it, the new document might have no window yet and
    // would be destroyed at once.
    DestroyIfWindowless(*doc);
    return 0;
}

int16_t CalendarApp::OpenDocument(const std::string& path) {
    vel::BusyCursor busy;
    // An open path shows its existing document again instead of making a second one for the same
    // file. The cast relies on this application's documents being CalendarDocument objects, as
    // those made here are.
    if (auto* open = static_cast<CalendarDocument*>(FindDocument(path))) {
        open->OpenInitialView();
        return 0;
    }
    CalendarDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -3, doc, [&](CalendarDocument& made) { return made.Open(path); }, *this);
    if (status != 0) {
        return status;
    }
    DestroyIfWindowless(*doc);
    return 0;
}

int16_t CalendarApp::OpenDocumentWithOption(const std::string& path, int32_t arg) {
    // Files made through this path get no holidays.
    const int16_t savedHolidays = useHolidayFile_;
    useHolidayFile_ = 0;
    int16_t status = 0;
    {
        vel::BusyCursor busy;
        CalendarDocument* doc = nullptr;
        // A path that is open already is left alone: status stays 0 and doc stays null, which is
        // why both are tested below.
        if (FindDocument(path) == nullptr) {
            status = MakeDocumentGuarded(
                -3, doc, [&](CalendarDocument& made) { return made.OpenWithOption(path, arg); },
                *this);
        }
        if (status == 0 && doc != nullptr) {
            DestroyIfWindowless(*doc);
        }
    }
    // Restored after a failed status too; otherwise the next SavePreferences would write the
    // temporary 0 as the user's choice.
    useHolidayFile_ = savedHolidays;
    return status;
}

// Callers must not use doc after this call, since it may have been destroyed.
void CalendarApp::DestroyIfWindowless(CalendarDocument& doc) {
    // No invisible document stays open.
    if (doc.WindowCount() == 0) {
        doc.Destroy();
    }
}

void CalendarApp::InstallLaunchButtons(vel::HostDesktop& desktop) {
    vel::HostApp::InstallLaunchButtons(desktop);
    for (const ShowCommand& command : kShowCommands) {
        vel::LaunchButton& button = vel::TheLaunchPad().AddLaunchButton(
            Module(), command.pictures[0], command.pictures[1], command.pictures[2]);
        button.Bind(this, [this, handler = command.handler] { (this->*handler)(); });
    }
}

vel::HostImage CalendarApp::AppIcon() const {
    return vel::LoadModuleIcon(Module(), kAppIcon);
}

std::string CalendarApp::AppTitle(int16_t /*code*/) const {
    return vel::LoadResString(Module(), kStringTitle);
}

void CalendarApp::FillPreferencePage(vel::HostLayoutPage& page) {
    vel::LoadLayout(page, kPreferencePage, Module());
    vel::SetControlValue(vel::LayoutControl(page, kAlarmedEventsBox), alarmedEvents_);
    vel::SetControlValue(vel::LayoutControl(page, kShowEndTimeBox), showEndTime_);
    vel::SetControlValue(vel::LayoutControl(page, kHolidayBox), useHolidayFile_);
    SetUpMinutesField(vel::LayoutControl(page, kDurationField), defaultDuration_);
    SetUpMinutesField(vel::LayoutControl(page, kAlarmBeforeField), alarmTimeBefore_);
}

// All five settings are stored, but the result tells only whether Show End Time changed: a new
// default duration alone returns false.
bool CalendarApp::ReadPreferencePage(vel::HostLayoutPage& page) {
    const int16_t showEndTimeBefore = showEndTime_;
    alarmedEvents_ = vel::GetControlValue(vel::LayoutControl(page, kAlarmedEventsBox));
    showEndTime_ = vel::GetControlValue(vel::LayoutControl(page, kShowEndTimeBox));
    useHolidayFile_ = vel::GetControlValue(vel::LayoutControl(page, kHolidayBox));
    defaultDuration_ = int16_t(vel::GetEditNumber(vel::LayoutControl(page, kDurationField)));
    alarmTimeBefore_ = int16_t(vel::GetEditNumber(vel::LayoutControl(page, kAlarmBeforeField)));
    // Assigned rather than added to, so a change noted earlier by SetShowEndTime is forgotten when
    // the page leaves the setting as it is.
    displayChanged_ = showEndTime_ != showEndTimeBefore ? 1 : 0;
    return displayChanged_ != 0;
}

int16_t CalendarApp::DocumentKind(std::string& extension, std::string& name, int16_t& flag) const {
    // OpenPending asks the shell for documents by this same "CL", so the two must stay equal.
    extension = "CL";
    name = vel::LoadResString(Module(), kStringKindName);
    flag = 1;
    return 1;
}

// Section and key names must match those in LoadPreferences letter for letter, or a saved setting
// would read back as its default.
void CalendarApp::SavePreferences() {
    vel::ProfileFile& prefs = vel::ThePrefs();
    prefs.WritePrefInt(kSection, "Alarmed Events", alarmedEvents_);
    prefs.WritePrefInt(kSection, "Show End Time", showEndTime_);
    prefs.WritePrefInt(kSection, "Use Holiday File", useHolidayFile_);
    prefs.WritePrefInt(kSection, "Default Duration", defaultDuration_);
    prefs.WritePrefInt(kSection, "Alarm Time Before Events", alarmTimeBefore_);
    prefs.WritePrefInt(kSection, "Print Page Size", GetPrintPageSize());
    prefs.WritePrefInt(kSection, "Print Guides", GetPrintGuides());
    vel::HostApp::SavePreferences();
    displayChanged_ = 0;
}

void CalendarApp::LoadPreferences() {
    const vel::ProfileFile& prefs = vel::ThePrefs();
    // The last argument is the value for a missing key: without saved preferences, end times and
    // holidays are on, events last 60 minutes and alarms have no lead.
    alarmedEvents_ = int16_t(prefs.ReadPrefInt(kSection, "Alarmed Events", 0));
    showEndTime_ = int16_t(prefs.ReadPrefInt(kSection, "Show End Time", 1));
    useHolidayFile_ = int16_t(prefs.ReadPrefInt(kSection, "Use Holiday File", 1));
    defaultDuration_ = int16_t(prefs.ReadPrefInt(kSection, "Default Duration", 60));
    alarmTimeBefore_ = int16_t(prefs.ReadPrefInt(kSection, "Alarm Time Before Events", 0));
    // A size the dialog does not offer reads as the largest, which every printer takes.
    const int pageSize = prefs.ReadPrefInt(kSection, "Print Page Size", 3);
    // The range is tested on the int, before narrowing: 65537 would turn into 1 as an int16_t and
    // pass for a valid size, whereas here it becomes 3.
    SetPrintPageSize(int16_t(pageSize >= 0 && pageSize <= 3 ? pageSize : 3));
    SetPrintGuides(int16_t(prefs.ReadPrefInt(kSection, "Print Guides", 0)));
    displayChanged_ = 0;
}

// An existing file is neither opened nor changed, and the answer is 0 as for a new one. The
// directory and file name are joined as they are, so the separator must come from one of the two
// strings.
int16_t CalendarApp::CreateDefaultDocument() {
    const vel::FileRef file = vel::CreateFileRef(vel::TheShell().GetDataDirectory() +
                                                 vel::LoadResString(Module(), kStringDefaultFile));
    if (vel::FileExists(file)) {
        return 0;
    }
    return NewDocument(file.Path(), 0);
}

// The queue gets this application so that it can post its drain command to it; that command comes
// back through here and empties the queue.
int16_t CalendarApp::HandleCommand(int16_t command, std::span<const uint8_t> data,
                                   int32_t* handledOut) {
    return alarmQueue_.HandleCommand(*this, command, data, handledOut);
}

// The flag isn't taken back when the value returns: going from 1 to 0 and back to 1 leaves
// displayChanged_ at 1 until the preferences are read, saved or loaded.
void CalendarApp::SetShowEndTime(int16_t on) {
    if (on != showEndTime_) {
        displayChanged_ = 1;
    }
    showEndTime_ = on;
}

void CalendarApp::ShowMonth() {
    if (CalendarDocument* doc = ChooseDocument()) {
        doc->ShowMonth(0);
        return;
    }
    OpenPending(kMonthWindow);
}

void CalendarApp::ShowWeek() {
    if (CalendarDocument* doc = ChooseDocument()) {
        doc->ShowWeek(vel::GetNowSeconds());
        return;
    }
    OpenPending(kWeekWindow);
}

void CalendarApp::ShowToday() {
    if (CalendarDocument* doc = ChooseDocument()) {
        // The day is passed as its midnight, without the time of day, whereas ShowWeek passes the
        // current moment as it is.
        doc->ShowDay(vel::Midnight(vel::GetNowSeconds()), nullptr);
        return;
    }
    OpenPending(kDayWindow);
}

void CalendarApp::ShowMiniMonth() {
    if (CalendarDocument* doc = ChooseDocument()) {
        doc->ShowMiniMonth();
        return;
    }
    OpenPending(kMiniMonthWindow);
}

// Prefers the current document, then the first open one, and gives null when none is open. Falling
// back to the first doesn't make it current, but it does reset documentCursor.
CalendarDocument* CalendarApp::ChooseDocument() {
    if (currentDocument != nullptr) {
        return currentDocument;
    }
    documentCursor = 0;
    if (DocumentCount() == 0) {
        return nullptr;
    }
    return static_cast<CalendarDocument*>(DocumentAt(0));
}

void CalendarApp::OpenPending(uint16_t windowId) {
    // Set before the shell call and cleared right after it, so the wish holds only for a document
    // opened within that call. If the call leads to NewDocument, the month replaces the window
    // asked for here.
    pendingView = windowId;
    vel::TheShell().OpenDocumentOfKind(*this, "CL");
    // When nothing opened, the wish must not surface at some later, unrelated open.
    pendingView = 0;
}

}  // namespace cal
