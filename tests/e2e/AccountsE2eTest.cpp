// The Accounts page of the preferences as a user meets it, with Radicale on this
// machine: the account typed in is there after a restart, its password only in the
// secret store, and "Test connection" says what the server holds or why it failed.
#include <gtest/gtest.h>

#include <string>

#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "TempDir.h"
#include "CalendarRuns.h"
#include "VelcoreRun.h"
#include "velcore/dav/DavClient.h"
#include "velcore/dav/SecretStore.h"

namespace vel::e2e {
namespace {

using vel::test::RadicaleServer;

// Sets the account up in one run of velcore, checks it in a second, then looks in the files on
// disk for where the password went.
TEST(Accounts, TheAccountIsKeptAndItsPasswordOnlyInTheSecretStore) {
    if (!RadicaleServer::Installed()) {
        GTEST_SKIP() << "radicale is not installed";
    }
    vel::test::EnsureQtApplication();
    RadicaleServer server;
    ASSERT_TRUE(server.Running());
    dav::DavClient client(dav::DavAccount{server.Url(), RadicaleServer::kUser, RadicaleServer::kPassword});
    // This one calendar is what "1 calendar and 0 address books" counts in both scripts.
    ASSERT_FALSE(client.MakeCollection(server.CollectionUrl("work"), dav::DavKind::kCalendar, "Work"));

    // Both runs share this home, so the second sees what the first saved. In the first script,
    // pressing "Test connection" on the empty page must give the message about missing entries.
    // The text for the password prompt is queued before the press that opens it, and "ok" closes
    // the dialog so that the entries are kept.
    Home home;
    // Controls: 3 the server, 5 the user name, 7 the password's state, 10 the result.
    const ProgramRun set = home.RunScript("accounts-set.vel",
                                          "preferences\n"
                                          "page Accounts\n"
                                          "expect control 7 \"No password is kept.\"\n"
                                          "press \"Test connection\"\n"
                                          "expect control 10 \"Enter the server's address and the user name first.\"\n"
                                          "set 3 \"" + server.Url() + "\"\n"
                                          "set 5 alice\n"
                                          "answer text wonderland\n"
                                          "press \"Set Password...\"\n"
                                          "expect control 7 \"A password is kept in the secret store.\"\n"
                                          "press \"Test connection\"\n"
                                          "expect control 10 \"Connected: 1 calendar and 0 address books found.\"\n"
                                          "screenshot dialog accounts.png\n"
                                          "ok\n"
                                          "quit\n");
    EXPECT_RAN(set);

    // Nothing is typed in this run: the fields must show the saved values, and the connection can
    // succeed only with the password kept from the first run. The dialog is left with "cancel", as
    // there is nothing to save.
    const ProgramRun check = home.RunScript("accounts-check.vel",
                                            "preferences\n"
                                            "page Accounts\n"
                                            "expect control 3 \"" + server.Url() + "\"\n"
                                            "expect control 5 alice\n"
                                            "expect control 7 \"A password is kept in the secret store.\"\n"
                                            "press \"Test connection\"\n"
                                            "expect control 10 \"Connected: 1 calendar and 0 address books found.\"\n"
                                            "cancel\n"
                                            "quit\n");
    EXPECT_RAN(check);

    const std::string config = home.Path() + "/config/velcore";
    // Reads the store's file directly, past the program. The key is made from the same address and
    // user name that the script typed in, so an entry saved under another key would not be found.
    EXPECT_EQ(dav::SecretStore(config, false).Load(dav::SecretStore::KeyOf(server.Url(), "alice")), "wonderland");
    const std::string prefs = vel::test::ReadFileBytes(home.PreferenceFile());
    // The address and the user name belong in the preferences as plain text, which also shows that
    // the file searched for the password below is the one the account was written to.
    EXPECT_NE(prefs.find("ServerURL=" + server.Url()), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("UserName=alice"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("wonderland"), std::string::npos) << "no password in the preferences";
    // The first script holds the password in its "answer text" line, so a run that repeats its
    // commands or the prompt's answer would leave it in these outputs.
    for (const char* log : {"accounts-set.vel.out", "accounts-set.vel.err", "accounts-check.vel.err"}) {
        EXPECT_EQ(vel::test::ReadFileBytes(home.File(log)).find("wonderland"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace vel::e2e
