// velcore-cal sync --server as a program, with Radicale on this machine: a calendar
// of every kind of event goes up and comes down into another file the same, and the
// account's problems are told without touching the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <velcore/Clock.h>

#include "CalendarEvents.h"
#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "core/CalendarStore.h"
#include "ical/CalendarDavConverter.h"
#include "velcore/dav/DavClient.h"
#include "velcore/dav/DavSync.h"

namespace vel::test {
namespace {

// Runs the calendar program against a Radicale server and checks its exit status, its messages,
// and what it leaves in the file and on the server. Each test has a fixture of its own, in which
// SetUp makes the "work" calendar and writes the password file before Cal needs them. Tests fill a
// file through CalendarStore, let the store go out of scope, run the program on the file, and open
// it again to compare. client_ talks to the server directly, to prepare collections and to look at
// them independently of the program.
class CalendarServerSyncTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture is built, so the Qt application is there when client_ is
    // constructed.
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        if (!RadicaleServer::Installed()) {
            GTEST_SKIP() << "radicale is not installed";
        }
        ASSERT_TRUE(server_.Running());
        // The result converts to true on an error, hence ASSERT_FALSE for a call that must
        // succeed.
        ASSERT_FALSE(client_.MakeCollection(Collection("work"), dav::DavKind::kCalendar, "Work"));
        WritePassword(RadicaleServer::kPassword);
    }

    std::string Collection(const std::string& name) const { return server_.CollectionUrl(name); }

    // mode is a parameter so that a test can loosen the file's permissions while keeping the right
    // password in it.
    void WritePassword(const std::string& password, mode_t mode = 0600) {
        std::ofstream(passwordFile_) << password << "\n";
        ASSERT_EQ(::chmod(passwordFile_.c_str(), mode), 0);
    }

    ProgramRun Cal(std::vector<std::string> args, bool withAccount = true) {
        args.insert(args.begin(), VELCORE_CAL);
        RunOptions options;
        options.environment = {"HOME=" + dir_.Path(), "XDG_CONFIG_HOME=" + dir_.File("config"),
                               "XDG_DATA_HOME=" + dir_.File("data"), "XDG_RUNTIME_DIR=" + dir_.File("run"),
                               "TZ=Europe/Paris", "QT_QPA_PLATFORM=offscreen"};
        if (withAccount) {
            options.environment.push_back("VELCORE_DAV_URL=" + server_.Url());
            options.environment.push_back(std::string("VELCORE_DAV_USER=") + RadicaleServer::kUser);
            options.environment.push_back("VELCORE_DAV_PASSWORD_FILE=" + passwordFile_);
        }
        options.folder = dir_.Path();
        options.outPath = dir_.File("run.out");
        options.errPath = dir_.File("run.err");
        return RunProgram(args, options);
    }

    // The lines of velcore-cal list without the ids, which differ between files.
    std::string ListWithoutIds(const std::string& file, const std::string& from, const std::string& to) {
        // Listing needs only the file, so the account is left out.
        const ProgramRun run = Cal({file, "list", "--from", from, "--to", to}, false);
        EXPECT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        std::string out;
        while (std::getline(lines, line)) {
            // Cuts the third tab-separated field together with the tab before it:
            // "d\tt\t17\tLunch" has tabs at 1, 3 and 6, and keeps "d\tt" and "\tLunch". The cut
            // relies on three tabs in each line.
            const size_t second = line.find('\t', line.find('\t') + 1);
            const size_t third = line.find('\t', second + 1);
            out += line.substr(0, second) + line.substr(third) + "\n";
        }
        return out;
    }

    // Reads which collection the file is bound to; the DavSync is built for this question alone
    // and no sync is started. The check is EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::string BoundCollection(const std::string& file) {
        cal::CalendarStore store(file);
        EXPECT_EQ(store.OpenDatabaseFile(), 0);
        return dav::DavSync(store, client_, converter_).BoundCollection();
    }

    // The order of these members matters, as they are initialised from top to bottom: client_
    // takes its address from server_, and passwordFile_ its path from dir_.
    RadicaleServer server_;
    dav::DavClient client_{dav::DavAccount{server_.Url(), RadicaleServer::kUser, RadicaleServer::kPassword}};
    cal::CalendarDavConverter converter_;
    TempDir dir_;
    std::string passwordFile_ = dir_.File("password");
};

// File a is filled here and sent up; file b is not created by the test, but comes into being
// through its first sync. The two are compared by their stored events and by what the program
// lists.
TEST_F(CalendarServerSyncTest, FiveHundredEventsGoUpAndComeDownTheSame) {
    const std::string a = dir_.File("a.CL");
    const std::string b = dir_.File("b.CL");
    std::vector<std::string> before;
    {
        cal::CalendarStore store(a);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        AddEveryKindOfEvent(store, 500);
        before = OccurrencesOf(store);
    }
    ProgramRun up = Cal({a, "sync", "--server", "--collection", Collection("work")});
    ASSERT_EQ(up.status, 0) << up.err;
    // The message counts from the file's side: records taken from the collection first, then
    // records sent to it.
    EXPECT_NE(up.out.find("0 records from " + Collection("work") + ", 500 to it"), std::string::npos) << up.out;

    // A new file, bound the first time to the account's only calendar.
    ProgramRun down = Cal({b, "sync", "--server"});
    ASSERT_EQ(down.status, 0) << down.err;
    EXPECT_NE(down.out.find("500 records from"), std::string::npos) << down.out;
    {
        cal::CalendarStore store(b);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        EXPECT_EQ(OccurrencesOf(store), before);
    }
    EXPECT_EQ(ListWithoutIds(b, "1905-01-01", "1910-12-31"), ListWithoutIds(a, "1905-01-01", "1910-12-31"));
    EXPECT_EQ(ListWithoutIds(b, "2026-01-01", "2026-12-31"), ListWithoutIds(a, "2026-01-01", "2026-12-31"));
    EXPECT_EQ(ListWithoutIds(b, "2038-01-01", "2038-12-31"), ListWithoutIds(a, "2038-01-01", "2038-12-31"));

    // Nothing goes back and forth once both agree.
    for (const std::string& file : {a, b}) {
        // No collection is named, as each file has been bound by its earlier sync.
        const ProgramRun again = Cal({file, "sync", "--server"});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out.find("0 records from " + Collection("work") + ", 0 to it, 0 deletions, 0 conflict"),
                  std::string::npos)
            << file << ": " << again.out;
    }
}

// With "home" beside the "work" of SetUp the program cannot pick a calendar by itself. It must
// name both and stop, refuse a URL that is neither, and bind the file once one is chosen.
TEST_F(CalendarServerSyncTest, AChoiceOfCalendarsIsAskedFor) {
    ASSERT_FALSE(client_.MakeCollection(Collection("home"), dav::DavKind::kCalendar, "Home"));
    const std::string file = dir_.File("c.CL");
    const ProgramRun run = Cal({file, "sync", "--server"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("choose one with --collection URL"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(Collection("home")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(Collection("work")), std::string::npos) << run.err;

    const ProgramRun elsewhere = Cal({file, "sync", "--server", "--collection", server_.Url() + "alice/none/"});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_NE(elsewhere.err.find("is not a collection of the account"), std::string::npos) << elsewhere.err;

    const ProgramRun chosen = Cal({file, "sync", "--server", "--collection", Collection("home")});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(BoundCollection(file), Collection("home"));
}

TEST_F(CalendarServerSyncTest, AccountProblemsAreToldAndChangeNothing) {
    const std::string file = dir_.File("d.CL");
    {
        cal::CalendarStore store(file);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        // Eight events are one round of the switch, so the file has something to send in each run
        // below.
        AddEveryKindOfEvent(store, 8);
    }
    WritePassword("not the password");
    ProgramRun wrong = Cal({file, "sync", "--server", "--collection", Collection("work")});
    // The rejected password gives 2, while the account and argument mistakes below give 1.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("failed"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.err.find("not the password"), std::string::npos) << "the password is never shown";
    EXPECT_EQ(BoundCollection(file), "");

    // The password is right again, so only the mode can be the reason for the refusal: 0644 lets
    // group and others read the file.
    WritePassword(RadicaleServer::kPassword, 0644);
    ProgramRun open = Cal({file, "sync", "--server"});
    EXPECT_EQ(open.status, 1);
    EXPECT_NE(open.err.find("may be read by others"), std::string::npos) << open.err;

    ProgramRun none = Cal({file, "sync", "--server"}, false);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no server is set"), std::string::npos) << none.err;

    ProgramRun onTheLine = Cal({file, "sync", "--server", "--password", "wonderland"});
    EXPECT_EQ(onTheLine.status, 1);

    std::vector<dav::DavResource> onServer;
    // client_ carries its own copy of the password, so it can still list the collection and show
    // that none of the failed runs sent an event.
    ASSERT_FALSE(client_.ListResources(Collection("work"), onServer));
    EXPECT_TRUE(onServer.empty());
}

}  // namespace
}  // namespace vel::test
