#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/LayoutPage.h"

namespace vel {

class AboutMePage;
class AccountsPage;
class GeneralPreferencePage;
class HostApp;

// The preferences dialog: first the host's own pages, "General" (the privacy
// password, whose buttons act at once), "About Me" (the user's name and address) and
// "Accounts" (the server synchronization's account),
// then one page for each loaded plug-in that has one (HasPreferencePage), titled
// PreferencePageTitle and filled with FillPreferencePage. Accepting it reads every plug-in's page back
// (ReadPreferencePage); when one answers true, every window gets the refresh notice
// with the shell's global refresh flag set. Cancelling changes nothing.
class VEL_EXPORT HostPreferencesDialog {
public:
    // Builds the host's page, then those of the loaded applications, in load order.
    HostPreferencesDialog();
    ~HostPreferencesDialog();
    HostPreferencesDialog(const HostPreferencesDialog&) = delete;
    HostPreferencesDialog& operator=(const HostPreferencesDialog&) = delete;

    size_t PageCount() const { return pages_.size(); }
    // The application of a page; null for the host's own.
    HostApp* PageApp(size_t index) const { return pages_[index].app; }
    // The resources its layout comes from.
    const ResourceModule* PageModule(size_t index) const { return pages_[index].module; }
    HostLayoutPage& Page(size_t index) const { return *pages_[index].page; }
    const std::string& PageTitle(size_t index) const { return pages_[index].title; }
    size_t Current() const { return current_; }
    void SelectPage(size_t index);
    // By title as the user reads it ("&" and what follows a tab dropped); false when
    // no page has it.
    bool SelectPage(std::string_view title);

    // Runs it through the shell's dialogs; returns whether it was accepted.
    bool Run();
    // What the dialogs call when the user presses OK or Cancel.
    void Accept();
    void Cancel();
    bool IsEnded() const { return ended_; }
    bool Accepted() const { return accepted_; }
    // Whether accepting asked the windows to refresh.
    bool Redrew() const { return redrew_; }

private:
    struct PageEntry {
        HostApp* app;
        const ResourceModule* module;
        std::unique_ptr<HostLayoutPage> page;
        std::string title;
    };
    std::vector<PageEntry> pages_;
    std::unique_ptr<GeneralPreferencePage> general_;
    std::unique_ptr<AboutMePage> aboutMe_;
    std::unique_ptr<AccountsPage> accounts_;
    size_t current_ = 0;
    bool ended_ = false;
    bool accepted_ = false;
    bool redrew_ = false;
};

// The File menu's Preferences command.
VEL_EXPORT void ShowPreferences();

}  // namespace vel
