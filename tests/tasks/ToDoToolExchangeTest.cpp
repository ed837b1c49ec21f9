// velcore-todo's export, import and sync, run as a program on files of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace tasks {
namespace {

using vel::test::ProgramRun;
using vel::test::ReadFileBytes;
using vel::test::WriteFileBytes;

// The heading line of an export with all columns. Names that contain commas are quoted, and the
// line ends in CR LF like the item lines. The same due date, priority and completion each appear
// in more than one notation.
constexpr const char* kHeader =
    "Text,Due Date (m/d/y),Due Date (d/m/y),\"Priority (1, 2, 3)\",\"Priority (A, B, C)\","
    "\"Priority (High, Med, Low)\",\"Completed (0, 1)\",\"Completed (Done, Not Done)\"\r\n";

// Each test starts the program afresh for every command, so state passes from one command to the
// next only through the files in the test's own directory. Results are judged by exit status,
// printed output and file bytes.
class ToDoToolExchange : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> args) {
        // The program inherits this environment, so its clock stands at the same moment in each
        // run. The final 1 replaces a value set earlier.
        setenv("VELCORE_NOW", "2026-12-20T09:00:00", 1);
        return vel::test::RunProgram(VELCORE_TODO, std::move(args), dir);
    }
    // ASSERT_EQ needs a function that returns void, and on failure it leaves this function only:
    // the calling test goes on with its next line.
    void Ok(std::vector<std::string> args) {
        const ProgramRun run = Run(std::move(args));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // Gives one line per item with tab-separated fields: number, priority, status, due date,
    // completion date, one more field, then the text. A failed run is reported with EXPECT_EQ
    // because this function returns a value.
    std::string List(const std::string& file, bool archive = false) {
        std::vector<std::string> args{file, "list"};
        if (archive) {
            args.push_back("--archive");
        }
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    // The file made of lines under a header, imported into a new file: its list.
    std::string Imported(const std::string& lines) {
        WriteFileBytes(dir.File("in.csv"), lines);
        // A new list for each call, New1.TD, New2.TD and so on, so that one case's items do not
        // show up in the next. The input file in.csv is simply overwritten.
        const std::string file = dir.File("New" + std::to_string(++files) + ".TD");
        const ProgramRun run = Run({file, "import", dir.File("in.csv")});
        EXPECT_EQ(run.status, 0) << run.err;
        return List(file);
    }

    // Must stay ahead of file and csv, whose initialisers call it: members are initialised in the
    // order of their declaration.
    vel::test::TempDir dir;
    std::string file = dir.File("List.TD");
    std::string csv = dir.File("out.csv");
    int files = 0;
};

TEST_F(ToDoToolExchange, ImportedValuesTakeTheirEncodings) {
    // Values outside a column's notation become none and the item is still imported: priority 7, a
    // lower-case "c", the date "soon". A space before "Med" does no harm. The two dates at the end
    // are the outermost valid ones.
    const struct {
        const char* name;
        std::string lines;
        std::string listed;  // priority, status, due, completed
    } cases[] = {
        {"digit 2 is Medium", "Text,\"Priority (1, 2, 3)\"\nA,2\n", "medium\tnone\t\t"},
        {"digit 7 is None", "Text,\"Priority (1, 2, 3)\"\nA,7\n", "none\tnone\t\t"},
        {"letter A is High", "Text,\"Priority (A, B, C)\"\nA,A\n", "high\tnone\t\t"},
        {"letter c is None", "Text,\"Priority (A, B, C)\"\nA,c\n", "none\tnone\t\t"},
        {"word Low", "Text,\"Priority (High, Med, Low)\"\nA,Low\n", "low\tnone\t\t"},
        {"word Med", "Text,\"Priority (High, Med, Low)\"\nA, Med\n", "medium\tnone\t\t"},
        {"Done has no completion date", "Text,\"Completed (Done, Not Done)\"\nA,Done\n",
         "none\tcompleted\t\t"},
        {"Not Done is None", "Text,\"Completed (Done, Not Done)\"\nA,Not Done\n", "none\tnone\t\t"},
        {"1 is Completed", "Text,\"Completed (0, 1)\"\nA,1\n", "none\tcompleted\t\t"},
        {"day first", "Text,Due Date (d/m/y)\nA,30/4/2027\n", "none\tnone\t2027-04-30\t"},
        {"unreadable date is none", "Text,Due Date (m/d/y)\nA,soon\n", "none\tnone\t\t"},
        {"last day of 2038", "Text,Due Date (m/d/y)\nA,12/31/2038\n", "none\tnone\t2038-12-31\t"},
        {"first day of 1905", "Text,Due Date (m/d/y)\nA,1/1/1905\n", "none\tnone\t1905-01-01\t"},
    };
    for (const auto& c : cases) {
        // The item is number 1 of a new list, so "medium, none, no dates" gives "1", "medium",
        // "none", three empty fields and "A".
        EXPECT_EQ(Imported(c.lines), "1\t" + c.listed + "\t\tA\n") << c.name;
    }
}

TEST_F(ToDoToolExchange, DueDatesOutsideTheValidYearsAreLeftOut) {
    // A readable date one day beyond either limit drops the whole line, whereas an empty date
    // keeps it. Of the four lines "Late" and "Early" go, and "Kept" and "Undated" stay.
    WriteFileBytes(dir.File("in.csv"),
                   "Text,Due Date (m/d/y)\n"
                   "Late,1/1/2039\n"
                   "Early,12/31/1904\n"
                   "Kept,12/31/2038\n"
                   "Undated,\n");
    const ProgramRun run = Run({file, "import", dir.File("in.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 items imported, 2 lines left out\n");
    // Numbers follow the order of import, counting only the items kept. "Undated" is number 2 and
    // is listed ahead of number 1.
    EXPECT_EQ(List(file), "2\tnone\tnone\t\t\t\tUndated\n1\tnone\tnone\t2038-12-31\t\t\tKept\n");
}

TEST_F(ToDoToolExchange, ExportWritesToDoThenArchiveWithEmptyValuesForNone) {
    Ok({file, "add", "Plain"});
    Ok({file, "add", "Rent", "--priority", "high", "--due", "12/24/2026"});
    Ok({file, "add", "Filed", "--priority", "low", "--status", "completed"});
    // Moves the completed "Filed" out of the to-do list, which puts it last in the export.
    Ok({file, "archive-now"});
    Ok({file, "export", csv});
    // "Rent" precedes "Plain" though it was added later. An item without date or priority leaves
    // those five columns empty, but the completion columns still say 0 and "Not Done".
    EXPECT_EQ(ReadFileBytes(csv), std::string(kHeader) +
                                      "Rent,12/24/2026,24/12/2026,1,A,High,0,Not Done\r\n"
                                      "Plain,,,,,,0,Not Done\r\n"
                                      "Filed,,,3,C,Low,1,Done\r\n");
}

TEST_F(ToDoToolExchange, AnEmptyToDoListStillExportsItsArchivedItems) {
    Ok({file, "add", "Done already", "--status", "completed"});
    Ok({file, "archive-now"});
    // Makes sure the to-do list really is empty, so the one exported line can only come from the
    // archive.
    ASSERT_EQ(List(file), "");
    // The column list is split at commas, yet the comma inside "Completed (0, 1)" belongs to the
    // name.
    const ProgramRun run = Run({file, "export", csv, "--columns", "Text,Completed (0, 1)"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1 lines written\n");
    // No heading line is expected in this output, just the item.
    EXPECT_EQ(ReadFileBytes(csv), "Done already,1\r\n");
}

TEST_F(ToDoToolExchange, ARoundTripKeepsWhatTheColumnsCarry) {
    // The texts hold what a CSV reader can stumble over: a comma with quotes here, a line break in
    // the next item. The others bring the last valid date and an item with nothing but text.
    Ok({file, "add", "Rent, \"now\"", "--priority", "high", "--due", "12/24/2026"});
    Ok({file, "add", "Call\r\nAnn", "--priority", "medium", "--status", "completed"});
    Ok({file, "add", "Later", "--priority", "low", "--due", "2038-12-31"});
    Ok({file, "add", "Whenever"});
    Ok({file, "export", csv});
    const std::string copy = dir.File("Copy.TD");
    ProgramRun run = Run({copy, "import", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4 items imported, 0 lines left out\n");
    const std::string again = dir.File("again.csv");
    Ok({copy, "export", again});
    // Comparing two exports, not the two lists, limits the check to what the columns can carry.
    // The bytes must agree, so quoting, line breaks and order count too.
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(csv));
}

TEST_F(ToDoToolExchange, SyncJoinsTwoFilesAndRefusesItself) {
    const std::string other = dir.File("Other.TD");
    Ok({file, "add", "Mine", "--priority", "high"});
    Ok({other, "add", "Theirs", "--priority", "low"});
    ProgramRun run = Run({file, "sync", other});
    ASSERT_EQ(run.status, 0) << run.err;
    // One record travels each way, so both files end up with both items.
    EXPECT_EQ(run.out, "1 records to " + file + ", 1 to " + other +
                           ", 0 deletions, 0 conflict copies (the first synchronization)\n");
    // "Mine" arrives in the other file as number 2, the next free number there.
    EXPECT_EQ(List(other), "2\thigh\tnone\t\t\t\tMine\n1\tlow\tnone\t\t\t\tTheirs\n");
    // Nothing has changed since, so a second run must copy nothing and no longer call itself the
    // first.
    run = Run({file, "sync", other});
    EXPECT_EQ(run.out, "0 records to " + file + ", 0 to " + other +
                           ", 0 deletions, 0 conflict copies\n");
    EXPECT_EQ(Run({file, "sync", file}).status, 1);
}

TEST_F(ToDoToolExchange, BadArgumentsGiveOneAndFilesThatCannotBeReadTwo) {
    Ok({file, "add", "Kept"});
    // The quote is opened and not closed, so the file exists but cannot be read as CSV.
    WriteFileBytes(dir.File("bad.csv"), "Text\n\"open\n");
    WriteFileBytes(dir.File("notes.txt"), "not a record file");
    // Status 1 stands for wrong arguments and 2 for files. The "--loud" case names the bad file
    // too and still expects 1, so the arguments are judged before the file is read.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{file, "export"}, 1},
        {{file, "export", csv, "--columns", "Text,Colour"}, 1},
        {{file, "export", csv, "--separator", "|"}, 1},
        {{file, "import", dir.File("bad.csv"), "--loud"}, 1},
        {{file, "sync"}, 1},
        {{file, "import", dir.File("bad.csv")}, 2},
        {{file, "import", dir.File("missing.csv")}, 2},
        {{dir.File("notes.txt"), "export", csv}, 2},
        {{file, "sync", dir.File("notes.txt")}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args).status, c.status) << c.args[1] << " " << c.args.back();
    }
    // None of the failed commands may leave a trace: the list keeps its single item, and the file
    // that is no record file keeps its bytes.
    EXPECT_EQ(List(file), "1\tnone\tnone\t\t\t\tKept\n");
    EXPECT_EQ(ReadFileBytes(dir.File("notes.txt")), "not a record file");
}

}  // namespace
}  // namespace tasks
