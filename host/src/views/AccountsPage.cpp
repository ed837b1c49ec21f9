/*
 * Shows the server address and user name from the preferences and lets the user set a password and
 * try the account. Url and User read the fields afresh at each call, so a test uses what is typed
 * now, not what was stored. A typed password waits in password_ until Accept hands it to the
 * accounts object; without Accept it goes with the page. Accept reports trouble in dialogs, a test
 * in the page itself.
 */
#include "views/AccountsPage.h"

#include <utility>

#include "velcore/ErrorCodes.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/ProfileFile.h"
#include "velcore/ServerAccounts.h"
#include "views/AboutMePage.h"
#include "views/HostTexts.h"

namespace vel {
namespace {

// What the preferences keep of an address or a user name: one line.
constexpr int kFieldLength = 255;

}  // namespace

AccountsPage::AccountsPage(HostLayoutPage& page, ProfileFile& prefs, HostDialogs& dialogs,
                           ServerAccounts* accounts)
    : page_(page), prefs_(prefs), dialogs_(dialogs), accounts_(accounts) {
    LoadLayout(page_, hostres::kAccountsPage, TheShell().Module());
    // The handler holds this, which is why the destructor takes it off again: the page is only
    // referred to and may outlive this object.
    page_.onPress = [this](HostControl& button) { Pressed(button); };
    for (const auto& [number, key] : {std::pair{hostres::kAccountUrlField, kUrlKey},
                                      std::pair{hostres::kAccountUserField, kUserKey}}) {
        HostControl& control = LayoutControl(page_, number);
        SetEditMaxLength(control, kFieldLength);
        SetEditText(control, prefs_.ReadProfileString(kSection, key, "", kFieldLength + 1));
    }
    // Comes after the fields are filled, because it looks for a kept password under the address
    // and user name they show.
    ShowPasswordState();
}

AccountsPage::~AccountsPage() {
    page_.onPress = nullptr;
}

std::string AccountsPage::Url() const {
    return AboutMePage::OneLine(GetEditText(LayoutControl(page_, hostres::kAccountUrlField)));
}

std::string AccountsPage::User() const {
    return AboutMePage::OneLine(GetEditText(LayoutControl(page_, hostres::kAccountUserField)));
}

void AccountsPage::Accept() {
    const std::string url = Url();
    const std::string user = User();
    if (!prefs_.WritePrefString(kSection, kUrlKey, url) || !prefs_.WritePrefString(kSection, kUserKey, user)) {
        ReportErrorCode(TheShell(), kErrWriteProtected, prefs_.Path());
    }
    if (!password_) {
        return;
    }
    std::string error;
    if (accounts_ == nullptr) {
        dialogs_.ShowMessageText(views::HostText(hostres::kTextAccountsUnavailable));
    } else if (url.empty() || user.empty()) {
        dialogs_.ShowMessageText(views::HostText(hostres::kTextAccountIncomplete));
    } else if (!accounts_->SavePassword(url, user, *password_, error)) {
        dialogs_.ShowMessageText(error);
    }
    // Dropped whatever came of it, so a second Accept neither saves it again nor repeats the
    // message.
    password_.reset();
}

void AccountsPage::Pressed(const HostControl& button) {
    switch (button.Number()) {
        case hostres::kAccountPasswordButton:
            // When the dialog returns no value, a password typed earlier on this page stays.
            if (std::optional<std::string> typed = dialogs_.AskPassword(
                    views::HostText(hostres::kTextAccountPasswordPrompt), views::HostText(hostres::kTextAccountsPage))) {
                password_ = std::move(*typed);
            }
            ShowPasswordState();
            return;
        case hostres::kTestConnectionButton:
            if (accounts_ == nullptr) {
                ShowResult(views::HostText(hostres::kTextAccountsUnavailable));
            } else if (Url().empty() || User().empty()) {
                ShowResult(views::HostText(hostres::kTextAccountIncomplete));
            } else {
                // password_ goes along, so a typed password can be tried before OK keeps it.
                ShowResult(accounts_->TestConnection(Url(), User(), password_));
            }
            return;
        default:
            return;
    }
}

void AccountsPage::ShowPasswordState() {
    // A typed password counts as kept even before Accept. The accounts object is asked only if
    // there is one and both fields are filled, which the order of the tests ensures.
    const bool kept = password_.has_value() ||
                      (accounts_ != nullptr && !Url().empty() && !User().empty() && accounts_->HasPassword(Url(), User()));
    SetEditText(LayoutControl(page_, hostres::kAccountPasswordState),
                views::HostText(kept ? hostres::kTextAccountPasswordKept : hostres::kTextAccountNoPassword));
}

void AccountsPage::ShowResult(const std::string& text) {
    SetEditText(LayoutControl(page_, hostres::kConnectionResult), text);
}

}  // namespace vel
