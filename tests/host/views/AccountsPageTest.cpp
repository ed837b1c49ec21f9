// The Accounts page against a service that records what it was given: the address and
// user name kept in the preferences, the password only handed to the service with OK
// and never shown back, and the page's answers when something is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "velcore/HostResources.h"
#include "velcore/LayoutPage.h"
#include "velcore/ProfileFile.h"
#include "velcore/ServerAccounts.h"
#include "velcore/runtime/HostPreferencesDialog.h"

namespace vel::test {
namespace {

// Stands in for the real service. It keeps each saved password as one line "url user password" and
// reaches no network.
class RecordedAccounts : public ServerAccounts {
public:
    bool SavePassword(const std::string& url, const std::string& user, const std::string& password,
                      std::string&) override {
        saved.push_back(url + " " + user + " " + password);
        return true;
    }
    // Ignores the address and the user: one saved password is enough for it to answer yes for
    // every account.
    bool HasPassword(const std::string&, const std::string&) override { return !saved.empty(); }
    // An empty optional asks the service to use the password it keeps. The answer names which of
    // the two it was given, so the test can read that from the page.
    std::string TestConnection(const std::string& url, const std::string& user,
                               const std::optional<std::string>& password) override {
        return "tried " + url + " " + user + (password ? " with the typed password" : " with the kept one");
    }
    std::vector<std::string> saved;
};

class AccountsPageTest : public ViewsTest {
protected:
    void SetUp() override { ServerAccounts::Install(&accounts_); }
    // The service is a member of the fixture, so it is taken out before the fixture is destroyed
    // and the installed pointer would dangle.
    void TearDown() override { ServerAccounts::Install(nullptr); }

    static HostLayoutPage& Page(HostPreferencesDialog& dialog) {
        EXPECT_TRUE(dialog.SelectPage("Accounts"));
        return dialog.Page(dialog.Current());
    }
    // Joins the text of all the controls, numbered from 1 up to and including ControlCount. A
    // password shown in any of them would be found in the result.
    static std::string Shown(HostLayoutPage& page) {
        std::string all;
        for (int n = 1; n <= page.ControlCount(); ++n) {
            all += page.Control(n)->Text() + "|";
        }
        return all;
    }

    RecordedAccounts accounts_;
};

// Follows a password from the prompt to the service: the page holds it until OK, then hands it
// over, and a later dialog works with the kept one.
TEST_F(AccountsPageTest, OkKeepsTheAccountAndHandsThePasswordToTheService) {
    {
        HostPreferencesDialog dialog;
        HostLayoutPage& page = Page(dialog);
        EXPECT_EQ(page.Control(hostres::kAccountPasswordState)->Text(), "No password is kept.");
        // The line break at the end is typed on purpose; the address tried and kept below comes
        // without it.
        page.Control(hostres::kAccountUrlField)->SetText("https://dav.example/\r\n");
        page.Control(hostres::kAccountUserField)->SetText("alice");
        // Queued before the press, because the button puts its question at once and takes the next
        // answer waiting.
        Dialogs().QueueAnswer("s3cret");
        page.Press(hostres::kAccountPasswordButton);
        // The line already speaks of a kept password although the service has been given none: one
        // waiting for OK counts as well.
        EXPECT_EQ(page.Control(hostres::kAccountPasswordState)->Text(), "A password is kept in the secret store.");
        // The waiting password goes along with the test, so an account can be tried out before it
        // is kept.
        page.Press(hostres::kTestConnectionButton);
        EXPECT_EQ(page.Control(hostres::kConnectionResult)->Text(),
                  "tried https://dav.example/ alice with the typed password");
        EXPECT_EQ(Shown(page).find("s3cret"), std::string::npos) << Shown(page);
        EXPECT_TRUE(accounts_.saved.empty()) << "nothing is kept before OK";
        dialog.Accept();
    }
    // One entry, so OK handed the password over once, with the cleaned address.
    EXPECT_EQ(accounts_.saved, std::vector<std::string>{"https://dav.example/ alice s3cret"});
    EXPECT_EQ(ThePrefs().ReadProfileString("Accounts", "ServerURL", ""), "https://dav.example/");
    EXPECT_EQ(ThePrefs().ReadProfileString("Accounts", "UserName", ""), "alice");

    HostPreferencesDialog again;
    HostLayoutPage& page = Page(again);
    EXPECT_EQ(page.Control(hostres::kAccountUrlField)->Text(), "https://dav.example/");
    EXPECT_EQ(page.Control(hostres::kAccountPasswordState)->Text(), "A password is kept in the secret store.");
    // Nothing was typed in this dialog, so the page passes no password and the service falls back
    // on its own.
    page.Press(hostres::kTestConnectionButton);
    EXPECT_EQ(page.Control(hostres::kConnectionResult)->Text(), "tried https://dav.example/ alice with the kept one");
    // Cancelling the prompt keeps what was kept; a Cancel of the dialog keeps nothing.
    Dialogs().QueueAnswer("cancel");
    page.Press(hostres::kAccountPasswordButton);
    again.Cancel();
    // The one entry is still that of the first dialog.
    EXPECT_EQ(accounts_.saved.size(), 1u);
}

// Each refusal has its own cause: first the address and user name are empty, then no service is
// installed.
TEST_F(AccountsPageTest, WhatIsMissingIsSaid) {
    HostPreferencesDialog dialog;
    HostLayoutPage& page = Page(dialog);
    // Had the service been asked, the result would begin with "tried". The page answers by itself
    // while the fields are empty.
    page.Press(hostres::kTestConnectionButton);
    EXPECT_EQ(page.Control(hostres::kConnectionResult)->Text(),
              "Enter the server's address and the user name first.");
    // A password without an address and a user has no account to belong to, so OK shows the
    // message and the service receives nothing.
    Dialogs().QueueAnswer("s3cret");
    page.Press(hostres::kAccountPasswordButton);
    dialog.Accept();
    EXPECT_EQ(Dialogs().LastMessage(), "Enter the server's address and the user name first.");
    EXPECT_TRUE(accounts_.saved.empty());

    // A program without the network code.
    ServerAccounts::Install(nullptr);
    HostPreferencesDialog bare;
    HostLayoutPage& alone = Page(bare);
    // Both fields are filled in, so the missing service is the one reason left for the refusal.
    alone.Control(hostres::kAccountUrlField)->SetText("https://dav.example/");
    alone.Control(hostres::kAccountUserField)->SetText("alice");
    alone.Press(hostres::kTestConnectionButton);
    EXPECT_EQ(alone.Control(hostres::kConnectionResult)->Text(), "Server accounts cannot be used from this program.");
}

}  // namespace
}  // namespace vel::test
