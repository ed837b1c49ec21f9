#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostApp.h>

namespace tasks {

class ToDoDocument;

// The to-do list's application object: its preferences and their page, its menu and
// launch button, and the commands that show the To-Do and Archive windows.
class ToDoApp : public vel::HostApp {
public:
    static constexpr const char* kSection = "ToDo";
    static constexpr int16_t kDefaultArchiveAfter = 7;
    static constexpr int16_t kDefaultDeleteAfter = 30;
    static constexpr int16_t kMostDays = 999;
    static constexpr size_t kCustomStatusBytes = 34;  // with the terminator

    explicit ToDoApp(MiniAppInfo& descriptor);
    ~ToDoApp() override;

    // The to-do list's application made by the host; null while none is built, and
    // in the command-line tool, which runs without a host.
    static ToDoApp* Loaded();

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
    // Makes MyToDo.TD when it is missing: with the window a show command asked for,
    // or, at the host's start, without one.
    int16_t CreateDefaultDocument() override;

    // Menu 1100 positions 3 and 4, and the launch button.
    void ShowToDoList();
    void ShowArchiveList();

    // Preferences. The day counts are held to 0-999.
    int16_t ArchiveItems() const { return archiveItems_; }
    int16_t ArchiveAfter() const { return archiveAfter_; }
    int16_t DeleteArchived() const { return deleteArchived_; }
    int16_t DeleteArchivedAfter() const { return deleteArchivedAfter_; }
    void SetArchiving(int16_t on, int16_t days);
    void SetDeleting(int16_t on, int16_t days);
    // The name of status 2: "Custom" unless the user named it.
    const std::string& CustomStatus() const { return customStatus_; }
    void SetCustomStatus(std::string name);
    int16_t PrintArchived() const { return printArchived_; }
    void SetPrintArchived(int16_t on) { printArchived_ = on != 0 ? 1 : 0; }

    // The document of the to-do window activated last; null when it closed.
    ToDoDocument* currentDocument = nullptr;
    // The window a document shows once it has finished opening (2000 the To-Do
    // window, 2001 the Archive window); 0 for none.
    uint16_t pendingView = 0;

private:
    ToDoDocument* ChooseDocument();
    void OpenPending(uint16_t windowId);
    static void DestroyIfWindowless(ToDoDocument& doc);
    // A day count from the preference file or the page: one outside 0-999 is the
    // default, for a stray value would put the threshold in the future.
    static int16_t DayCount(int value, int16_t fallback);

    int16_t archiveItems_ = 0;
    int16_t archiveAfter_ = kDefaultArchiveAfter;
    int16_t deleteArchived_ = 0;
    int16_t deleteArchivedAfter_ = kDefaultDeleteAfter;
    std::string customStatus_;
    int16_t printArchived_ = 0;
};

}  // namespace tasks
