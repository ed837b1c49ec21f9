// velcore-todo run as a program on files of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace tasks {
namespace {

using vel::test::ProgramRun;

// Runs the program with a fixed clock on files in a directory that belongs to one test. Each call
// to Run is a separate process, so whatever a later command sees of an earlier one has passed
// through List.TD.
class ToDoToolTest : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> args) {
        setenv("VELCORE_NOW", "2026-12-20T09:00:00", 1);
        return vel::test::RunProgram(VELCORE_TODO, std::move(args), dir_);
    }
    std::string File() const { return dir_.File("List.TD"); }

    vel::test::TempDir dir_;
};

TEST_F(ToDoToolTest, AddsListsCompletesAndArchives) {
    const ProgramRun first = Run({File(), "add", "Pay rent", "--priority", "high", "--due", "12/24/2026"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "1\n");
    ASSERT_EQ(Run({File(), "add", "Water plants", "--priority", "low"}).status, 0);
    ASSERT_EQ(Run({File(), "add", "Read", "--status", "in-progress"}).status, 0);
    EXPECT_EQ(Run({File(), "list"}).out,
              "1\thigh\tnone\t2026-12-24\t\t\tPay rent\n"
              "2\tlow\tnone\t\t\t\tWater plants\n"
              "3\tnone\tin-progress\t\t\t\tRead\n");
    // Only the leading id is compared. By status, item 1 without a status comes before item 3 in
    // progress. By due date, item 1 is the only dated one and does not lead: items without a date
    // come first, here item 2.
    EXPECT_EQ(Run({File(), "list", "--sort", "status"}).out.substr(0, 2), "1\t");
    EXPECT_EQ(Run({File(), "list", "--sort", "due"}).out.substr(0, 2), "2\t");

    ASSERT_EQ(Run({File(), "complete", "2"}).status, 0);
    const ProgramRun archived = Run({File(), "archive-now"});
    // Item 2 is the only completed one, so the count is 1; it keeps its id in the archive.
    EXPECT_EQ(archived.out, "1\n");
    EXPECT_EQ(Run({File(), "list", "--archive"}).out,
              "2\tlow\tcompleted\t\t2026-12-20\t2026-12-20\tWater plants\n");
    EXPECT_EQ(Run({File(), "list"}).out.find("Water"), std::string::npos);
}

TEST_F(ToDoToolTest, BadArgumentsAndBadFilesAreRefusedInWords) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const std::string folder = dir_.Path();
    const std::string other = dir_.File("notes.txt");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // program opens the file.
    std::ofstream(other) << "not a to-do file";
    // Status 1 answers arguments that make no sense, status 2 a path that cannot be used as a
    // list. The order matters: "there is no such file" holds only while the refused commands above
    // that row have not created List.TD.
    const Case cases[] = {
        {{}, 1, "no to-do file"},
        {{File(), "add"}, 1, "add takes one TEXT"},
        {{File(), "add", "x", "--priority", "urgent"}, 1, "is not high, medium, low or none"},
        {{File(), "add", "x", "--due", "2/30/2026"}, 1, "is not a date"},
        {{File(), "list", "--sort", "text"}, 1, "--sort takes"},
        {{File(), "complete", "abc"}, 1, "is not a record id"},
        {{File(), "frobnicate"}, 1, "unknown command"},
        {{File(), "list"}, 2, "there is no such file"},
        {{folder, "list"}, 2, "folder"},
        {{other, "archive-now"}, 2, "not a to-do file"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // archive-now was run on this file, and refusing it must leave its bytes as they were.
    std::ifstream in(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a to-do file");
    // With a real list in place, the next command fails for the unknown id and not for a missing
    // file.
    ASSERT_EQ(Run({File(), "add", "One"}).status, 0);
    const ProgramRun missing = Run({File(), "complete", "9"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no item has the id 9"), std::string::npos);
    EXPECT_NE(Run({"--help"}).out.find("archive-now"), std::string::npos);
}

}  // namespace
}  // namespace tasks
