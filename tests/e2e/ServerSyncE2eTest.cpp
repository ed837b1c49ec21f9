// File > Synchronize... "with the server" as a user meets it, with Radicale on this
// machine: a calendar synchronized up from the desktop comes down into another
// calendar with the same occurrences, the windows show what came down, a wrong
// password or a cancel is told and changes neither the file nor the server, and a
// card and a to-do item travel the same way. Without an account, Synchronize goes
// straight to the file chooser (the tests of "with a file" run without one).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AccountRun.h"
#include "CalendarRuns.h"
#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"
#include "velcore/dav/DavClient.h"
#include "velcore/dav/SecretStore.h"

namespace vel::e2e {
namespace {

using vel::test::RadicaleServer;

// A command-line tool on a file of the home, the clock and zone pinned as the scripted
// runs pin them, with the home's account (its preferences and secret store).
ProgramRun Tool(const Home& home, const std::string& program, std::vector<std::string> args) {
    // The callers pass the data file and then the command, so putting the program in front gives
    // program, file, command and its arguments. The vector is taken by value, so the insertion
    // leaves the caller's own alone.
    args.insert(args.begin(), program);
    // A test may run a tool in a home where the desktop has not started yet, as the first one does
    // when it adds its events, so the folder is made here. A folder that exists already is no
    // error.
    std::filesystem::create_directories(home.File("data/velcore"));
    // HOME and the XDG folders all lie under the home, so two homes share no account, password or
    // data file. The tool's output files have the same names on each call, so the text of a failed
    // run has to be read before the next Tool call.
    return vel::test::RunProgram(
        args, {.environment = {"TZ=America/New_York", "VELCORE_NOW=2026-12-20T09:00:00", "HOME=" + home.Path(),
                               "XDG_CONFIG_HOME=" + home.File("config"), "XDG_DATA_HOME=" + home.File("data"),
                               "XDG_RUNTIME_DIR=" + home.File("run"), "QT_QPA_PLATFORM=offscreen"},
               .folder = home.Path(),
               .outPath = home.File("tool.out"),
               .errPath = home.File("tool.err")});
}

std::string Data(const Home& home, const std::string& file) {
    return home.File("data/velcore/" + file);
}

// The account's password in the secret store's file, as the Accounts page keeps it.
void SeedPassword(const Home& home, const RadicaleServer& server, const std::string& password) {
    // The key is made of the server's address and the user name, so a second call for the same
    // server saves under the same key. The cancel test counts on that to put the right password in
    // place of the wrong one. A failed ASSERT_TRUE leaves only this helper: the test that called
    // it goes on.
    const std::string config = home.File("config/velcore");
    std::string error;
    ASSERT_TRUE(dav::SecretStore(config, false)
                    .Save(dav::SecretStore::KeyOf(server.Url(), RadicaleServer::kUser), password, error))
        << error;
}

// The account in the preferences and its password, as the Accounts page leaves them.
// New calendars take no holidays, so that what comes down from the server is all they
// hold.
void SeedAccount(const Home& home, const RadicaleServer& server, const std::string& password) {
    const std::string config = home.File("config/velcore");
    // The folders have to be there before their modes are set and before the preferences file is
    // written into them.
    std::filesystem::create_directories(config);
    ::chmod(home.File("config").c_str(), 0700);
    ::chmod(config.c_str(), 0700);
    // The preferences hold the address and the user name only; the password goes to the secret
    // store under a key made of the same two, so both places have to agree on them.
    vel::test::WriteFileBytes(config + "/velcore.ini", "[Accounts]\nServerURL=" + server.Url() +
                                                           "\nUserName=" + RadicaleServer::kUser +
                                                           "\n[Calendar]\nUse Holiday File=0\n");
    SeedPassword(home, server, password);
}

// A listing without the column of record ids, which a new file gives afresh: the
// calendar's third column, the others' first.
std::string WithoutColumn(const std::string& listing, size_t column) {
    // Columns count from 0 and are parted by tabs. For the line "a, b, c, d" with tabs for the
    // commas and column 2, from moves from 0 to 2 to 4, the tab after c is at 5, and erasing 2
    // characters from 4 leaves a, b, d.
    std::string rest;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        // The end is taken one past the newline, so that each line keeps its own, and a last line
        // without one ends with the text. It lies beyond at in both cases, so the loop always
        // moves on.
        end = end == std::string::npos ? listing.size() : end + 1;
        std::string line = listing.substr(at, end - at);
        size_t from = 0;
        // Each turn steps past one tab. A line with too few tabs ends with npos and is kept whole.
        for (size_t i = 0; i < column && from != std::string::npos; ++i) {
            from = line.find('\t', from);
            from = from == std::string::npos ? from : from + 1;
        }
        if (from != std::string::npos) {
            const size_t to = line.find('\t', from);
            // The tab after the field goes with it, so that no empty column stays behind.
            line.erase(from, to == std::string::npos ? std::string::npos : to - from + 1);
        }
        rest += line;
        at = end;
    }
    return rest;
}

// The range holds the dates of all the events these tests add, and a series is listed by its
// occurrences. Two files whose events have different record ids therefore give equal text when
// they hold the same occurrences, which is how the tests compare files and homes.
std::string CalendarListing(const Home& home, const std::string& file) {
    const ProgramRun run =
        Tool(home, VELCORE_CAL, {Data(home, file), "list", "--from", "2026-12-01", "--to", "2027-01-31"});
    EXPECT_RAN(run);
    return WithoutColumn(run.out, 2);
}

// gtest builds the fixture anew for each test, so a test makes the collection it needs itself. The
// server and the client belong to the test's process, while the desktop and the tools reach the
// same server as separate programs through the account of their home.
class ServerSyncE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip ends SetUp before the server is asked for anything, and the test's body does
        // not run. The member server_ has been constructed by then, so its constructor runs on a
        // machine without radicale too.
        if (!RadicaleServer::Installed()) {
            GTEST_SKIP() << "radicale is not installed";
        }
        vel::test::EnsureQtApplication();
        // A failed assertion here keeps the test's body from running, so a body that runs can
        // count on a client_ that is set.
        ASSERT_TRUE(server_.Running());
        // The client logs in with the right password whatever a home's secret store holds, so the
        // tests can still look at the server while the home's own password is wrong.
        client_ = std::make_unique<dav::DavClient>(
            dav::DavAccount{server_.Url(), RadicaleServer::kUser, RadicaleServer::kPassword});
    }

    // The count is of resources, not of occurrences: a repeating event is one. The client's calls
    // give back something that is true on failure, hence EXPECT_FALSE. A listing that fails still
    // returns a size, but the failed expectation marks the test.
    size_t OnServer(const std::string& collection) {
        std::vector<dav::DavResource> resources;
        EXPECT_FALSE(client_->ListResources(server_.CollectionUrl(collection), resources));
        return resources.size();
    }

    RadicaleServer server_;
    // Empty until SetUp fills it, since the address it needs comes from the running server.
    std::unique_ptr<dav::DavClient> client_;
};

TEST_F(ServerSyncE2e, ACalendarGoesUpFromTheDesktopAndComesDownIntoAnotherWithTheSameOccurrences) {
    // The account in the preferences gives only the server's address and the user, not a
    // collection, so the calendar to synchronize with is made here beforehand.
    ASSERT_FALSE(client_->MakeCollection(server_.CollectionUrl("work"), dav::DavKind::kCalendar, "Work"));
    Home home;
    // The three events differ in kind: one with a start and an end, one that repeats until a date,
    // and one with a date but no time.
    for (const std::vector<std::string>& event :
         {std::vector<std::string>{"Lunch", "2026-12-21", "12:00", "13:00"},
          std::vector<std::string>{"Standup", "2026-12-22", "9:00", "--repeat", "every day", "--until", "2026-12-26"},
          std::vector<std::string>{"Holiday", "2026-12-28"}}) {
        std::vector<std::string> args{Data(home, "MyCal.CL"), "add"};
        args.insert(args.end(), event.begin(), event.end());
        ASSERT_EQ(Tool(home, VELCORE_CAL, args).status, 0) << vel::test::ReadFileBytes(home.File("tool.err"));
    }
    // Taken before anything is synchronized, this listing is the measure for all the later ones:
    // the same file afterwards, the second home's file and the third file.
    const std::string mine = CalendarListing(home, "MyCal.CL");
    // Without this check, listings that are all empty would count as equal below.
    ASSERT_NE(mine.find("Standup"), std::string::npos) << mine;

    // The account typed into the Accounts page, then File > Synchronize... offers the
    // server beside a file.
    const ProgramRun up = home.RunScript("up.vel", "preferences\n"
                                                   "page Accounts\n"
                                                   "set 3 \"" + server_.Url() + "\"\n"
                                                   "set 5 alice\n"
                                                   "answer text wonderland\n"
                                                   "press \"Set Password...\"\n"
                                                   "ok\n"
                                                   "answer path data/velcore/MyCal.CL\n"
                                                   "launch Calendar 1\n"
                                                   "answer press \"with the server\"\n"
                                                   "menu File \"Synchronize...\"\n"
                                                   "echo --again--\n"
                                                   "answer press \"with the server\"\n"
                                                   "menu File \"Synchronize...\"\n"
                                                   "quit\n");
    // In the script an answer stands ahead of the gesture whose dialog takes it. The echoed mark
    // parts the output of the two synchronizations, so that the note of each is counted by itself.
    EXPECT_RAN(up);
    const std::string first = Between(up.out, "", "--again--");
    // Three records go up although the series has several occurrences, as it travels as one
    // record. The count of 1 also shows that the result is told once and not repeated.
    EXPECT_EQ(CountLines(first, "note: \"MyCal.CL\" has been synchronized with the server: 0 records came from it "
                                "and 3 went to it."),
              1)
        << up.out;
    EXPECT_NE(first.find("status: Synchronizing with the server"), std::string::npos) << first;
    // Nothing changed since: nothing travels.
    EXPECT_EQ(CountLines(Between(up.out, "--again--", ""),
                         "note: \"MyCal.CL\" has been synchronized with the server: 0 records came from it and "
                         "0 went to it."),
              1)
        << up.out;
    // Still three after the second synchronization, so it put no copies beside the first ones.
    EXPECT_EQ(OnServer("work"), 3u);
    EXPECT_EQ(CalendarListing(home, "MyCal.CL"), mine);

    // Another home with the same account: its new calendar takes the events down, and
    // the month window shows them at once.
    Home other;
    // This home gets its account written straight into its files, as the way through the Accounts
    // page has been walked above.
    SeedAccount(other, server_, RadicaleServer::kPassword);
    const ProgramRun down = other.RunScript("down.vel", "launch Calendar 1\n"
                                                        "size @front 780 640\n"
                                                        "answer press \"with the server\"\n"
                                                        "menu File \"Synchronize...\"\n"
                                                        "expect text @front Holiday\n"
                                                        "expect text @front \"12:00pm Lunch\"\n"
                                                        "quit\n");
    // The two texts are looked for right after the synchronization in the same run, without a new
    // launch, so the open window itself must have taken in the new events.
    EXPECT_RAN(down);
    EXPECT_EQ(CountLines(down.out, "note: \"MyCal.CL\" has been synchronized with the server: 3 records came from it "
                                   "and 0 went to it."),
              1)
        << down.out;
    // The ids may differ between the homes, which is why their column is cut from both listings
    // before they are compared.
    EXPECT_EQ(CalendarListing(other, "MyCal.CL"), mine);

    // And the command line takes the same occurrences into a third file.
    ASSERT_EQ(Tool(other, VELCORE_CAL, {Data(other, "Third.CL"), "sync", "--server"}).status, 0)
        << vel::test::ReadFileBytes(other.File("tool.err"));
    // Nothing has made Third.CL before the tool's sync, so all that it holds came from the server.
    // The tool finds the account because its environment points at the second home.
    EXPECT_EQ(CalendarListing(other, "Third.CL"), mine);
}

TEST_F(ServerSyncE2e, AWrongPasswordOrACancelIsToldAndChangesNeitherTheFileNorTheServer) {
    ASSERT_FALSE(client_->MakeCollection(server_.CollectionUrl("work"), dav::DavKind::kCalendar, "Work"));
    Home home;
    ASSERT_EQ(Tool(home, VELCORE_CAL, {Data(home, "MyCal.CL"), "add", "Lunch", "2026-12-21", "12:00"}).status, 0);
    // Kept from before the first attempt, and compared after the refusal and again after the
    // cancel and the synchronization that follows it.
    const std::string mine = CalendarListing(home, "MyCal.CL");
    SeedAccount(home, server_, "not-the-password");

    // The first command has its answer waiting and fails on the password. The second has none, so
    // its dialog stays open for the lines after it, which take its picture and press Cancel.
    const ProgramRun wrong = home.RunScript("wrong.vel", "answer path data/velcore/MyCal.CL\n"
                                                         "launch Calendar 1\n"
                                                         "answer press \"with the server\"\n"
                                                         "menu File \"Synchronize...\"\n"
                                                         "echo --cancel--\n"
                                                         "menu File \"Synchronize...\"\n"
                                                         "screenshot dialog choice.png\n"
                                                         "press Cancel\n"
                                                         "echo --end--\n"
                                                         "quit\n");
    EXPECT_RAN(wrong);
    const std::string refused = Between(wrong.out, "", "--cancel--");
    // The message has to name the file, the server and the user, so that the reader knows which
    // account was refused.
    EXPECT_EQ(CountLines(refused, "message: \"MyCal.CL\" could not be synchronized with the server. The server "
                                  "127.0.0.1 refused the user name \"alice\" or its password."),
              1)
        << wrong.out;
    // Success is told in a line that begins with "note:", so none may stand beside the refusal.
    EXPECT_EQ(refused.find("note:"), std::string::npos) << refused;
    // The user name may be shown, but the password may not turn up in anything the program prints.
    EXPECT_EQ(refused.find("not-the-password"), std::string::npos) << refused;
    // The choice's own Cancel does nothing at all.
    const std::string declined = Between(wrong.out, "--cancel--", "--end--");
    // The three checks rule out what could follow the choice: a synchronization that starts, a
    // message, and the file chooser.
    EXPECT_EQ(declined.find("status:"), std::string::npos) << declined;
    EXPECT_EQ(declined.find("message:"), std::string::npos) << declined;
    EXPECT_EQ(declined.find("open:"), std::string::npos) << declined;
    // Asked with the client's own password, so the 0 is the server's count and not the result of
    // another refusal.
    EXPECT_EQ(OnServer("work"), 0u);
    EXPECT_EQ(CalendarListing(home, "MyCal.CL"), mine);

    // With the right password, a cancel in the status window leaves both as they were,
    // and the next synchronization goes through.
    SeedPassword(home, server_, RadicaleServer::kPassword);
    // Two answers wait for one command, and their order matters: the first chooses the server, the
    // second cancels the status window that comes next. The command after the mark has only the
    // first, so it runs to its end.
    const ProgramRun cancelled = home.RunScript("cancel.vel", "launch Calendar 1\n"
                                                              "answer press \"with the server\"\n"
                                                              "answer cancel\n"
                                                              "menu File \"Synchronize...\"\n"
                                                              "echo --then--\n"
                                                              "answer press \"with the server\"\n"
                                                              "menu File \"Synchronize...\"\n"
                                                              "quit\n");
    EXPECT_RAN(cancelled);
    EXPECT_EQ(CountLines(Between(cancelled.out, "", "--then--"), "message: Calendar synchronization was cancelled."),
              1)
        << cancelled.out;
    // One record still goes up here, which shows that the cancelled attempt had not already
    // settled the event with the server.
    EXPECT_EQ(CountLines(Between(cancelled.out, "--then--", ""),
                         "note: \"MyCal.CL\" has been synchronized with the server: 0 records came from it and 1 "
                         "went to it."),
              1)
        << cancelled.out;
    EXPECT_EQ(OnServer("work"), 1u);
    EXPECT_EQ(CalendarListing(home, "MyCal.CL"), mine);
}

TEST_F(ServerSyncE2e, WithoutAnAccountSynchronizeGoesStraightToTheFileChooser) {
    Home home;
    // The home has no account, so the cancel goes to the first dialog that opens. Were that the
    // choice between server and file, it would end there and no "open:" line would be printed.
    const ProgramRun run = home.RunScript("plain.vel", "launch Calendar 1\n"
                                                       "answer cancel\n"
                                                       "menu File \"Synchronize...\"\n"
                                                       "quit\n");
    EXPECT_RAN(run);
    EXPECT_EQ(CountLines(run.out, "open: Synchronize MyCal.CL with:"), 1) << run.out;
}

TEST_F(ServerSyncE2e, ACardGoesUpFromTheAddressBookAndComesDownWhole) {
    // Cards need a collection of the address book kind; the calendar's kind is used for events and
    // to-do items.
    ASSERT_FALSE(client_->MakeCollection(server_.CollectionUrl("contacts"), dav::DavKind::kAddressBook, "Contacts"));
    Home home;
    SeedAccount(home, server_, RadicaleServer::kPassword);
    ASSERT_EQ(Tool(home, VELCORE_NAMES,
                   {Data(home, "MyNames.NM"), "add", "First Name=Ann", "Last Name=Lee", "Company=Acme", "Work=555-0111"})
                  .status,
              0);
    const ProgramRun up = home.RunScript("up.vel", "launch Names 1\n"
                                                   "answer press \"with the server\"\n"
                                                   "menu File \"Synchronize...\"\n"
                                                   "quit\n");
    EXPECT_RAN(up);
    // The script names no file, so the Names window works on the home's default one, the same that
    // the tool filled above.
    EXPECT_EQ(CountLines(up.out, "note: \"MyNames.NM\" has been synchronized with the server: 0 records came from "
                                 "it and 1 went to it."),
              1)
        << up.out;
    EXPECT_EQ(OnServer("contacts"), 1u);

    Home other;
    SeedAccount(other, server_, RadicaleServer::kPassword);
    const ProgramRun down = other.RunScript("down.vel", "launch Names 1\n"
                                                        "answer press \"with the server\"\n"
                                                        "menu File \"Synchronize...\"\n"
                                                        "expect text @front \"1 item in list\"\n"
                                                        "quit\n");
    EXPECT_RAN(down);
    const std::string list = "list";
    // The record ids stand in the first column here, so column 0 is cut. The rest of the listing
    // is compared as it is, so a listed field that is lost or altered on the way shows up as a
    // difference.
    const auto cards = [&](const Home& h) {
        const ProgramRun run = Tool(h, VELCORE_NAMES, {Data(h, "MyNames.NM"), list});
        EXPECT_RAN(run);
        return WithoutColumn(run.out, 0);
    };
    // This makes sure that the listing has the card in it, as two empty ones would be equal too.
    EXPECT_NE(cards(home).find("Ann"), std::string::npos);
    EXPECT_EQ(cards(other), cards(home));
}

TEST_F(ServerSyncE2e, AToDoItemGoesUpFromTheListAndComesDownWhole) {
    // In CalDAV, to-do items are kept in calendar collections, so the kind is the calendar's
    // although the collection is for tasks.
    ASSERT_FALSE(client_->MakeCollection(server_.CollectionUrl("tasks"), dav::DavKind::kCalendar, "Tasks"));
    Home home;
    SeedAccount(home, server_, RadicaleServer::kPassword);
    ASSERT_EQ(Tool(home, VELCORE_TODO,
                   {Data(home, "MyToDo.TD"), "add", "Call the plumber", "--priority", "high", "--due", "12/24/2026"})
                  .status,
              0);
    const ProgramRun up = home.RunScript("up.vel", "launch TASKLIST 1\n"
                                                   "answer press \"with the server\"\n"
                                                   "menu File \"Synchronize...\"\n"
                                                   "quit\n");
    EXPECT_RAN(up);
    EXPECT_EQ(CountLines(up.out, "note: \"MyToDo.TD\" has been synchronized with the server: 0 records came from "
                                 "it and 1 went to it."),
              1)
        << up.out;
    EXPECT_EQ(OnServer("tasks"), 1u);

    Home other;
    SeedAccount(other, server_, RadicaleServer::kPassword);
    // The second home starts with no item of its own, so the text in the list can only have come
    // down from the server.
    const ProgramRun down = other.RunScript("down.vel", "launch TASKLIST 1\n"
                                                        "answer press \"with the server\"\n"
                                                        "menu File \"Synchronize...\"\n"
                                                        "expect text @front \"Call the plumber\"\n"
                                                        "quit\n");
    EXPECT_RAN(down);
    // As with the cards, the id in the first column is cut and the remaining columns, the priority
    // and due date among them, have to match.
    const auto items = [&](const Home& h) {
        const ProgramRun run = Tool(h, VELCORE_TODO, {Data(h, "MyToDo.TD"), "list"});
        EXPECT_RAN(run);
        return WithoutColumn(run.out, 0);
    };
    EXPECT_NE(items(home).find("Call the plumber"), std::string::npos);
    EXPECT_EQ(items(other), items(home));
}

}  // namespace
}  // namespace vel::e2e
