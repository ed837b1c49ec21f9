// velcore-names run as a program: what it prints, its exit statuses, and that a file
// it refuses is left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace names {
namespace {

using vel::test::ProgramRun;

// Gives a test a folder of its own and runs the tool as a separate process, so one command can
// hand its result to the next only through the book file.
class NamesToolTest : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> args) {
        return vel::test::RunProgram(VELCORE_NAMES, std::move(args), dir);
    }
    std::string Book() const { return dir.File("Book.NM"); }

    vel::test::TempDir dir;
};

TEST_F(NamesToolTest, AddsListsChecksAndUnchecks) {
    // No book exists yet, so the first add has to create it. What it prints is the new card's id,
    // the number that check takes below.
    ASSERT_EQ(Run({Book(), "add", "First Name=Ann", "Last Name=Lee", "Notes=two\r\nlines"}).out, "1\n");
    ASSERT_EQ(Run({Book(), "add", "first name=Bob", "COMPANY=Acme Tools"}).out, "2\n");
    EXPECT_EQ(Run({Book(), "check", "2"}).status, 0);
    // A listed line is the id, the check mark and sixteen fields, parted by tabs. Ann's last name
    // is field 3, so 12 + 1 tabs lead to the notes in field 16; the CR and the LF between "two"
    // and "lines" become a blank each.
    const std::string ann = "1\t0\t\tAnn\tLee" + std::string(12, '\t') + "\ttwo  lines\n";
    const std::string bob = "2\t1\t\tBob\t\t\tAcme Tools" + std::string(11, '\t') + "\n";
    // Bob answers to tab b by his first name although his company begins with A, and a tab without
    // cards prints nothing yet exits with 0.
    const struct {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{}, ann + bob},
        {{"--sort", "company"}, bob + ann},  // Ann without a company files under "LEE"
        {{"--checked"}, bob},
        {{"--find", "ACME"}, bob},
        {{"--tab", "b"}, bob},
        {{"--tab", "Z"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {Book(), "list"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << (c.options.empty() ? "" : c.options[0]);
    }
    EXPECT_EQ(Run({Book(), "uncheck-all"}).status, 0);
    EXPECT_EQ(Run({Book(), "list", "--checked"}).out, "");
}

TEST_F(NamesToolTest, BadArgumentsGiveOneAndBadFilesTwo) {
    // The book has to exist with one card, or the cases that expect 1 for a bad argument could
    // fail on the missing file instead, which gives 2.
    ASSERT_EQ(Run({Book(), "add", "City=Rome"}).status, 0);
    const std::string notes = dir.File("Notes.txt");
    vel::test::WriteFileBytes(notes, "not a record file");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{Book(), "add"}, 1, "add needs at least one FIELD=VALUE"},
        {{Book(), "add", "Nickname=Al"}, 1, "is not FIELD=VALUE"},
        {{Book(), "list", "--sort", "age"}, 1, "unknown sort"},
        {{Book(), "list", "--tab", "7"}, 1, "--tab takes a letter"},
        {{Book(), "check", "x"}, 1, "is not a card id"},
        {{Book(), "check", "9"}, 1, "no card has the id 9"},
        {{Book(), "frobnicate"}, 1, "unknown command"},
        {{dir.File("Missing.NM"), "list"}, 2, "there is no such file"},
        {{notes, "list"}, 2, "no record file"},
        {{dir.Path(), "list"}, 2, "folder"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    EXPECT_EQ(vel::test::ReadFileBytes(notes), "not a record file");
    EXPECT_EQ(Run({"--help"}).status, 0);
}

}  // namespace
}  // namespace names
