#pragma once

#include <optional>
#include <string>

#include "velcore/LayoutPage.h"

namespace vel {

class HostDialogs;
class ProfileFile;
class ServerAccounts;

// The host's "Accounts" preference page: the server synchronization's address and user
// name, kept in the preferences with the dialog's OK, and its password, asked for by
// "Set Password..." and kept in the secret store with OK; the page only says whether
// one is kept. "Test connection" tries the account as the page has it and says what
// it found or why it failed.
class AccountsPage {
public:
    static constexpr const char* kSection = "Accounts";
    static constexpr const char* kUrlKey = "ServerURL";
    static constexpr const char* kUserKey = "UserName";

    // accounts may be null (a program without the network code): the page then says
    // so when asked to keep a password or to test.
    AccountsPage(HostLayoutPage& page, ProfileFile& prefs, HostDialogs& dialogs, ServerAccounts* accounts);
    ~AccountsPage();
    AccountsPage(const AccountsPage&) = delete;
    AccountsPage& operator=(const AccountsPage&) = delete;

    // The dialog's OK.
    void Accept();

private:
    void Pressed(const HostControl& button);
    std::string Url() const;
    std::string User() const;
    void ShowPasswordState();
    void ShowResult(const std::string& text);

    HostLayoutPage& page_;
    ProfileFile& prefs_;
    HostDialogs& dialogs_;
    ServerAccounts* accounts_;
    // Typed on this page, kept with OK.
    std::optional<std::string> password_;
};

}  // namespace vel
