// File > Import... and Export... of the to-do list as a user meets them: the values'
// encodings, the due dates refused past 2038, a completed item archived at the next
// list build, and an export of the To-Do list then the Archive list.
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

std::vector<std::string> ExchangeLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

ProgramRun ToDoOn(const Home& home, std::vector<std::string> args) {
    args.insert(args.begin(), home.File("data/velcore/MyToDo.TD"));
    args.insert(args.begin(), VELCORE_TODO);
    return vel::test::RunProgram(
        args, {.environment = {"TZ=America/New_York", "VELCORE_NOW=2026-12-20T09:00:00",
                               "HOME=" + home.Path()},
               .folder = home.Path(),
               .outPath = home.File("todo.out"),
               .errPath = home.File("todo.err")});
}

TEST(ToDoExchange, ImportReadsTheEncodingsRefuses2039AndArchivesWhatIsDone) {
    Home home;
    vel::test::WriteFileBytes(home.File("in.csv"),
                              "Text,Due Date (m/d/y),\"Priority (1, 2, 3)\","
                              "\"Completed (Done, Not Done)\"\r\n"
                              "Paid,,2,Done\r\n"
                              "Open,,7,Not Done\r\n"
                              "Too late,1/1/2039,1,\r\n"
                              "Last day,12/31/2038,3,\r\n");
    // Archiving after 0 days: the completed item, which has no completion date, goes
    // to the Archive list when the list is built after the import.
    const ProgramRun run = home.RunScript("import.vel", R"vel(preferences
page To-Do
set 2 1
set 3 0
ok
launch TASKLIST 1
answer path in.csv
menu File "Import..."
ok
echo --export--
menu File "Export..."
answer path out.csv
ok
)vel");
    EXPECT_EQ(run.status, 0) << "out:\n" << run.out << "\nerr:\n" << run.err;
    const size_t exported = run.out.find("--export--");
    ASSERT_NE(exported, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("import: Import To-Do"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("save: Export To-Do file to:", exported), std::string::npos) << run.out;
    EXPECT_EQ(ToDoOn(home, {"list"}).out,
              "3\tlow\tnone\t2038-12-31\t\t\tLast day\n2\tnone\tnone\t\t\t\tOpen\n");
    EXPECT_EQ(ToDoOn(home, {"list", "--archive"}).out,
              "1\tmedium\tcompleted\t\t\t2026-12-20\tPaid\n");
    // The To-Do list, then the Archive list; no priority is an empty value.
    EXPECT_EQ(ExchangeLines(vel::test::ReadFileBytes(home.File("out.csv"))),
              (std::vector<std::string>{
                  "Text,Due Date (m/d/y),Due Date (d/m/y),\"Priority (1, 2, 3)\","
                  "\"Priority (A, B, C)\",\"Priority (High, Med, Low)\",\"Completed (0, 1)\","
                  "\"Completed (Done, Not Done)\"",
                  "Last day,12/31/2038,31/12/2038,3,C,Low,0,Not Done",
                  "Open,,,,,,0,Not Done",
                  "Paid,,,2,B,Medium,1,Done"}));
}

TEST(ToDoExchange, ACancelledSynchronizationSaysSo) {
    Home home;
    std::filesystem::create_directories(home.File("data/velcore"));
    ASSERT_EQ(ToDoOn(home, {"add", "Mine"}).status, 0);
    vel::test::ProgramRun other = vel::test::RunProgram(
        {VELCORE_TODO, home.File("Other.TD"), "add", "Theirs"},
        {.environment = {"HOME=" + home.Path()},
         .folder = home.Path(),
         .outPath = home.File("o.out"),
         .errPath = home.File("o.err")});
    ASSERT_EQ(other.status, 0) << other.err;
    const ProgramRun run = home.RunScript("sync.vel", R"vel(launch TASKLIST 1
answer path Other.TD
answer cancel
menu File "Synchronize..."
)vel");
    EXPECT_EQ(run.status, 0) << "out:\n" << run.out << "\nerr:\n" << run.err;
    EXPECT_NE(run.out.find("message: To-Do synchronization was cancelled."), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace vel::e2e
