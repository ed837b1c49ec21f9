// The desktop's server accounts with Radicale on this machine: the password kept in
// the secret store's file, and a connection test that tells what the account holds or
// why it failed, never with the password.
#include <gtest/gtest.h>

#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "TempDir.h"
#include "velcore/dav/DavClient.h"
#include "velcore/dav/DavServerAccounts.h"

namespace vel::test {
namespace {

// The order of the steps matters: the account is tried with no password kept, then with a wrong
// one given, then with the right one saved, and last with the server gone. Each answer depends on
// the state the step before left.
TEST(DavServerAccountsTest, KeepsThePasswordAndTellsWhatTheServerHolds) {
    if (!RadicaleServer::Installed()) {
        GTEST_SKIP() << "radicale is not installed";
    }
    EnsureQtApplication();
    RadicaleServer server;
    ASSERT_TRUE(server.Running());
    dav::DavClient client(dav::DavAccount{server.Url(), RadicaleServer::kUser, RadicaleServer::kPassword});
    // MakeCollection gives back an error that tests true on failure, so ASSERT_FALSE here means
    // the collection was made.
    ASSERT_FALSE(client.MakeCollection(server.CollectionUrl("work"), dav::DavKind::kCalendar, "Work"));
    ASSERT_FALSE(client.MakeCollection(server.CollectionUrl("home"), dav::DavKind::kCalendar, "Home"));
    ASSERT_FALSE(client.MakeCollection(server.CollectionUrl("people"), dav::DavKind::kAddressBook, "People"));
    TempDir dir;
    dav::DavServerAccounts accounts(dir.File("velcore"));

    EXPECT_FALSE(accounts.HasPassword(server.Url(), "alice"));
    // With std::nullopt the test falls back on the kept password, and nothing has been saved yet.
    EXPECT_EQ(accounts.TestConnection(server.Url(), "alice", std::nullopt), "No password is kept for this account.");

    const std::string wrong = accounts.TestConnection(server.Url(), "alice", std::string("not the password"));
    // rfind from position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(wrong.rfind("The connection failed: ", 0), 0u) << wrong;
    EXPECT_NE(wrong.find("refused"), std::string::npos) << wrong;
    EXPECT_EQ(wrong.find("not the password"), std::string::npos) << wrong;

    std::string error;
    ASSERT_TRUE(accounts.SavePassword(server.Url(), "alice", RadicaleServer::kPassword, error)) << error;
    EXPECT_TRUE(accounts.HasPassword(server.Url(), "alice"));
    EXPECT_FALSE(accounts.HasPassword(server.Url(), "bob"));
    EXPECT_EQ(accounts.TestConnection(server.Url(), "alice", std::nullopt),
              "Connected: 2 calendars and 1 address book found.");

    // The password is still kept, so the failure that follows comes from the connection alone.
    server.Stop();
    const std::string gone = accounts.TestConnection(server.Url(), "alice", std::nullopt);
    EXPECT_EQ(gone.rfind("The connection failed: ", 0), 0u) << gone;
}

}  // namespace
}  // namespace vel::test
