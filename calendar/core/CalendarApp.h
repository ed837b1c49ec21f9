#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <velcore/HostApp.h>

#include "core/AlarmQueue.h"
#include "core/NotifierLink.h"

namespace cal {

class CalendarDocument;

// The calendar's application object: its preferences, its menu and launch buttons,
// and the commands that open its windows.
class CalendarApp : public vel::HostApp {
public:
    static constexpr const char* kSection = "Calendar";

    explicit CalendarApp(MiniAppInfo& descriptor);
    ~CalendarApp() override;

    // The calendar's application, reached through the host that made it; null while
    // none is built, and in the command-line tools, which run without a host.
    static CalendarApp* Loaded();

    void DocumentClosing(vel::HostDocument& doc) override;
    int16_t NewDocument(const std::string& path, int32_t flags) override;
    int16_t OpenDocument(const std::string& path) override;
    int16_t OpenDocumentWithOption(const std::string& path, int32_t arg) override;
    void InstallLaunchButtons(vel::HostDesktop& desktop) override;
    bool HasPreferencePage() const override { return true; }
    vel::HostImage AppIcon() const override;
    std::string AppTitle(int16_t code) const override;
    void FillPreferencePage(vel::HostLayoutPage& page) override;
    bool ReadPreferencePage(vel::HostLayoutPage& page) override;
    int16_t DocumentKind(std::string& extension, std::string& name,
                         int16_t& flag) const override;
    void SavePreferences() override;
    void LoadPreferences() override;
    int16_t CreateDefaultDocument() override;
    // The notifier's commands 1004 and 1005, and 1006 that drains them (AlarmQueue).
    int16_t HandleCommand(int16_t command, std::span<const uint8_t> data,
                          int32_t* handledOut) override;
    AlarmQueue& AlarmCommands() { return alarmQueue_; }
    // The link to the alarm notifier, which lives as long as the application.
    NotifierLink& Notifier() { return notifier_; }

    // The commands of menu items 4 to 7 and of the launch buttons.
    void ShowMonth();
    void ShowWeek();
    void ShowToday();
    void ShowMiniMonth();

    // Preferences.
    int16_t AlarmedEvents() const { return alarmedEvents_; }
    void SetAlarmedEvents(int16_t on) { alarmedEvents_ = on; }
    int16_t ShowEndTime() const { return showEndTime_; }
    void SetShowEndTime(int16_t on);
    int16_t UseHolidayFile() const { return useHolidayFile_; }
    void SetUseHolidayFile(int16_t on) { useHolidayFile_ = on; }
    int16_t DefaultDuration() const { return defaultDuration_; }
    void SetDefaultDuration(int16_t minutes) { defaultDuration_ = minutes; }
    int16_t AlarmTimeBefore() const { return alarmTimeBefore_; }
    void SetAlarmTimeBefore(int16_t minutes) { alarmTimeBefore_ = minutes; }
    int16_t DisplayChanged() const { return displayChanged_; }

    // The document of the calendar window activated last; null when it closed.
    CalendarDocument* currentDocument = nullptr;
    // The window a document opens once it has finished opening (2000 month,
    // 2001 week, 2002 day, 2004 mini-month); 0 for none.
    uint16_t pendingView = 0;
    // Nonzero while the text of private events is shown; hidden at every start and
    // never stored.
    int16_t showAllPrivate = 0;

private:
    // The document a show command works on: the current one, else the first open one.
    CalendarDocument* ChooseDocument();
    // Has the host open a calendar that will show the window.
    void OpenPending(uint16_t windowId);
    static void DestroyIfWindowless(CalendarDocument& doc);

    int16_t alarmedEvents_ = 0;
    int16_t showEndTime_ = 1;
    int16_t useHolidayFile_ = 1;
    int16_t defaultDuration_ = 60;
    int16_t alarmTimeBefore_ = 0;
    int16_t displayChanged_ = 0;
    AlarmQueue alarmQueue_;
    NotifierLink notifier_;
};

}  // namespace cal
