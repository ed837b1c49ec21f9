/*
 * Gathers the preference pages into one dialog: up to three of the host's own, then those of the
 * apps that have one. The constructor builds the pages, Run shows them, and Accept or Cancel ends
 * the dialog and settles what Run returns. The host's pages are read through the objects that
 * filled them, the apps' pages through the app kept in each entry.
 */
#include "velcore/runtime/HostPreferencesDialog.h"

#include "velcore/ErrorFrame.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostMenus.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/runtime/HostServices.h"
#include "velcore/ServerAccounts.h"
#include "views/AboutMePage.h"
#include "views/AccountsPage.h"
#include "views/GeneralPreferencePage.h"
#include "views/HostTexts.h"

namespace vel {

HostPreferencesDialog::HostPreferencesDialog() {
    HostShell& shell = TheShell();
    auto host = std::make_unique<HostLayoutPage>();
    // Guarded gives true when the work raised an error. The page is then left out and general_
    // stays null, which is why Accept tests it before use; the next two pages work the same way.
    if (Guarded(nullptr, [&] {
            general_ =
                std::make_unique<GeneralPreferencePage>(*host, shell.Prefs(), shell.Dialogs());
        })) {
        ReportError();
    } else {
        // Moving the pointer leaves the page object where it is, so the reference given to
        // general_ still holds. The null app marks the entry as the host's own.
        pages_.push_back(
            {nullptr, shell.Module(), std::move(host), views::HostText(hostres::kTextGeneralPage)});
    }
    auto aboutMe = std::make_unique<HostLayoutPage>();
    if (Guarded(nullptr, [&] { aboutMe_ = std::make_unique<AboutMePage>(*aboutMe, shell.Prefs()); })) {
        ReportError();
    } else {
        pages_.push_back({nullptr, shell.Module(), std::move(aboutMe),
                          views::HostText(hostres::kTextAboutMePage)});
    }
    auto accounts = std::make_unique<HostLayoutPage>();
    if (Guarded(nullptr, [&] {
            accounts_ = std::make_unique<AccountsPage>(*accounts, shell.Prefs(), shell.Dialogs(),
                                                       ServerAccounts::Installed());
        })) {
        ReportError();
    } else {
        pages_.push_back({nullptr, shell.Module(), std::move(accounts),
                          views::HostText(hostres::kTextAccountsPage)});
    }
    for (HostApp* app : HostServices::Current().Apps()) {
        if (!app->HasPreferencePage()) {
            continue;
        }
        auto page = std::make_unique<HostLayoutPage>();
        std::string title;
        // A plug-in whose page fails is left out; the others still show.
        if (Guarded(app->Instance(), [&] {
                // Filling and naming share one guard, so a page whose title fails is dropped too
                // instead of showing without a name.
                app->FillPreferencePage(*page);
                title = app->PreferencePageTitle();
            })) {
            ReportError();
            continue;
        }
        pages_.push_back({app, app->Module(), std::move(page), std::move(title)});
    }
}

HostPreferencesDialog::~HostPreferencesDialog() = default;

void HostPreferencesDialog::SelectPage(size_t index) {
    if (index < pages_.size()) {
        current_ = index;
    }
}

bool HostPreferencesDialog::SelectPage(std::string_view title) {
    for (size_t i = 0; i < pages_.size(); ++i) {
        // Both titles go through PlainCaption, so they are compared in the same form; the first
        // match wins.
        if (PlainCaption(pages_[i].title) == PlainCaption(title)) {
            current_ = i;
            return true;
        }
    }
    return false;
}

bool HostPreferencesDialog::Run() {
    TheShell().Dialogs().RunDialog(*this);
    // The dialog can come back with neither Accept nor Cancel called, and that counts as a cancel.
    if (!ended_) {
        Cancel();
    }
    return accepted_;
}

void HostPreferencesDialog::Accept() {
    if (ended_) {
        return;
    }
    // Set before any page is read, so a second Accept arriving meanwhile returns at once.
    ended_ = accepted_ = true;
    if (general_) {
        general_->Accept();
    }
    if (aboutMe_) {
        aboutMe_->Accept();
    }
    if (accounts_) {
        accounts_->Accept();
    }
    bool redraw = false;
    for (PageEntry& entry : pages_) {
        HostApp* app = entry.app;
        if (app == nullptr) {
            continue;  // the host's pages were read above
        }
        if (Guarded(app->Instance(), [&] {
                // The call stands left of the || on purpose: the other way round, once one app had
                // asked for a redraw, the pages of the apps after it would not be read. The answer
                // is kept even if SavePreferences then raises.
                redraw = app->ReadPreferencePage(*entry.page) || redraw;
                app->SavePreferences();
            })) {
            ReportError();
        }
    }
    redrew_ = redraw;
    // Refreshing waits until all pages are read, so several apps asking for it cause one redraw.
    if (redraw) {
        TheDesktop().RefreshAll(true);
    }
}

void HostPreferencesDialog::Cancel() {
    ended_ = true;
    accepted_ = false;
}

void ShowPreferences() {
    HostPreferencesDialog dialog;
    dialog.Run();
}

}  // namespace vel
