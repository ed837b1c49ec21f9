// File > Export..., Import... and Synchronize... of the address book as a user meets
// them: the columns named by the user's labels in the exchange order, two columns of
// a file joined into one field, and a synchronization cancelled in its status window.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// Both output streams go into the failure text, so a script that stops half-way shows its last
// step. The argument is named three times, so pass a variable that holds a finished run.
#define EXPECT_EXCHANGE_RAN(run) \
    EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err

std::string Book(const Home& home) {
    return home.File("data/velcore/MyNames.NM");
}

// Each call is one run of velcore-names on one book, with the book put before the caller's words:
// {"list"} on Other.NM runs as Other.NM list.
vel::test::ProgramRun NamesOn(const std::string& book, std::vector<std::string> args) {
    args.insert(args.begin(), book);
    // The first call can come before any program has made the folder. An existing folder is no
    // error here.
    std::filesystem::create_directories(std::filesystem::path(book).parent_path());
    const vel::test::TempDir output;
    return vel::test::RunProgram(VELCORE_NAMES, std::move(args), output);
}

std::vector<std::string> Lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // One carriage return is cut, so a file with CRLF line ends compares equal to plain text.
        // The empty check comes first because back() on an empty string is undefined.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Counts whole lines equal to the given one. A message with more text before or after it on its
// line does not count.
int Count(const std::string& out, const std::string& line) {
    int count = 0;
    for (const std::string& seen : Lines(out)) {
        count += seen == line ? 1 : 0;
    }
    return count;
}

TEST(NamesExchange, ExportUsesTheChangedPhoneLabelInTheExchangeOrder) {
    Home home;
    ASSERT_EQ(NamesOn(Book(home), {"add", "First Name=Ann", "Title=Chief", "Company=Acme",
                                   "Work=555-1", "Home=555-2", "Fax=555-3", "Custom=May",
                                   "Notes=Tea"})
                  .status,
              0);
    // The path answer stands before the step that asks for it: before ok here, but before the menu
    // command in the import script.
    const ProgramRun run = home.RunScript("export.vel", R"vel(preferences
page Names
set 5 Mobile
ok
launch Names 1
menu File "Export..."
answer path cards.csv
ok
)vel");
    EXPECT_EXCHANGE_RAN(run);
    EXPECT_EQ(Count(run.out, "export: Export Address Book"), 1) << run.out;
    EXPECT_EQ(Count(run.out, "save: Export Address Book file to:"), 1) << run.out;
    // Empty fields keep their commas. After Chief come six empty columns, Address 1 to Country, so
    // 555-1, stored as Work, lands in the twelfth column, now headed Mobile. Home follows Fax
    // although it was added before it.
    EXPECT_EQ(Lines(vel::test::ReadFileBytes(home.File("cards.csv"))),
              (std::vector<std::string>{
                  "Salutation,First Name,Last Name,Company,Title,Address 1,Address 2,City,"
                  "State,Zip,Country,Mobile,Fax,Home,Notes,Custom",
                  ",Ann,,Acme,Chief,,,,,,,555-1,555-3,555-2,Tea,May"}));
}

TEST(NamesExchange, TwoAddressColumnsMappedToAddressOneJoinWithOneSpace) {
    Home home;
    std::filesystem::create_directories(home.File("data/velcore"));
    vel::test::WriteFileBytes(home.File("in.csv"),
                              "First Name,Address 1,Address 2\r\nAnn,1 Main St,Floor 2\r\n");
    // The header maps the columns by their names; the user sends the third to
    // "Address 1" as well.
    const ProgramRun run = home.RunScript("import.vel", R"vel(launch Names 1
answer path in.csv
menu File "Import..."
expect control 2 "Address 1"
expect control 3 "Address 2"
set 3 "Address 1"
expect control 2 "Address 1"
ok
)vel");
    EXPECT_EXCHANGE_RAN(run);
    EXPECT_EQ(Count(run.out, "import: Import Address Book"), 1) << run.out;
    const ProgramRun listed = NamesOn(Book(home), {"list"});
    // The whole output is compared, so the header line must not have become a record of its own.
    // The ten tabs close the fields left empty.
    EXPECT_EQ(listed.out, "1\t0\t\tAnn\t\t\t\t1 Main St Floor 2" + std::string(10, '\t') + "\n");
}

TEST(NamesExchange, ACancelledSynchronizationSaysSoAndTwoEditedBooksMeet) {
    Home home;
    ASSERT_EQ(NamesOn(Book(home), {"add", "First Name=Ann"}).status, 0);
    ASSERT_EQ(NamesOn(home.File("Other.NM"), {"add", "First Name=Bob"}).status, 0);
    const ProgramRun run = home.RunScript("sync.vel", R"vel(launch Names 1
answer path Other.NM
answer cancel
menu File "Synchronize..."
echo --agreed--
answer path Other.NM
menu File "Synchronize..."
)vel");
    EXPECT_EXCHANGE_RAN(run);
    const std::string out = run.out;
    const size_t agreed = out.find("--agreed--");
    // Must stop the test here: substr below would throw if the marker were missing.
    ASSERT_NE(agreed, std::string::npos) << out;
    EXPECT_EQ(Count(out.substr(0, agreed), "message: Names synchronization was cancelled."), 1)
        << out;
    // The second run still calls the files not synchronized before, so the cancelled one left no
    // mark of a finished synchronization.
    EXPECT_EQ(Count(out.substr(agreed), "note: \"MyNames.NM\" had not been synchronized with this "
                                        "file before: the records of both files are now in both."),
              1)
        << out;
    // The tabs on both sides make the name match as a whole field. Each book must now list the
    // card that only the other one had.
    const std::string other = NamesOn(home.File("Other.NM"), {"list"}).out;
    EXPECT_NE(other.find("\tAnn\t"), std::string::npos) << other;
    EXPECT_NE(NamesOn(Book(home), {"list"}).out.find("\tBob\t"), std::string::npos);
}

}  // namespace
}  // namespace vel::e2e
