// velcore-todo export and import of iCalendar files, run as a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace tasks {
namespace {

using vel::test::ProgramRun;

// gtest builds a new fixture for each test, so the tests share no list and can reuse the same file
// names.
class ToDoToolIcalTest : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> args) {
        // Fixes the program's clock before it starts. The completed and archived dates of
        // 2026-12-20 expected below come from this value, and the last argument overwrites one
        // already set.
        setenv("VELCORE_NOW", "2026-12-20T09:00:00", 1);
        return vel::test::RunProgram(VELCORE_TODO, std::move(args), dir);
    }
    std::string List(const char* name = "List.TD") const { return dir.File(name); }

    vel::test::TempDir dir;
};

TEST_F(ToDoToolIcalTest, ExportsBothListsAndImportsThemBack) {
    ASSERT_EQ(Run({List(), "add", "Pay rent", "--priority", "high", "--due", "12/24/2026"}).status, 0);
    ASSERT_EQ(Run({List(), "add", "Done", "--status", "completed"}).status, 0);
    // Only "Done" is completed, so one item moves. The export then has an item in each list, two
    // in all.
    ASSERT_EQ(Run({List(), "archive-now"}).out, "1\n");
    const ProgramRun exported = Run({List(), "export", dir.File("out.ics")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "2 items written\n");
    // The copy is a second list file, so what it prints can only have come through out.ics.
    const ProgramRun imported = Run({List("Copy.TD"), "import", dir.File("out.ics")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "2 items imported, 0 left out\n");
    EXPECT_EQ(Run({List("Copy.TD"), "list"}).out, "1\thigh\tnone\t2026-12-24\t\t\tPay rent\n");
    EXPECT_EQ(Run({List("Copy.TD"), "list", "--archive"}).out,
              "2\tnone\tcompleted\t\t2026-12-20\t2026-12-20\tDone\n");
}

TEST_F(ToDoToolIcalTest, AListOfAnotherProgramAndABadFile) {
    const ProgramRun run = Run({List(), "import", std::string(TODO_DATA) + "/foreign-todos.ics"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4 items imported, 1 left out\n");
    vel::test::WriteFileBytes(dir.File("bad.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x\r\n");
    const ProgramRun bad = Run({List(), "import", dir.File("bad.ics")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.ics cannot be imported: line 2: BEGIN:VTODO has no END:VTODO; "
                           "nothing was imported"),
              std::string::npos)
        << bad.err;
    // The listing has one line for each item. Four were imported before the bad file, so a fifth
    // would mean it was partly imported.
    const std::string listed = Run({List(), "list"}).out;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 4) << "only the first file's\n" << listed;
}

}  // namespace
}  // namespace tasks
