// velcore-names's export, import and sync, run as a program on files of its own,
// with the user's labels in a preference file of the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace names {
namespace {

using vel::test::ProgramRun;
using vel::test::ReadFileBytes;
using vel::test::WriteFileBytes;

// Each command runs as a separate process, so files in the test's folder are all that passes from
// one to the next: the books, the exchange files and the preferences.
class NamesToolExchange : public ::testing::Test {
protected:
    // Pointing the home and XDG folders into the test's own keeps the real user's preferences and
    // data out of the run. All runs write the same two output files, so they must follow one
    // another.
    ProgramRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), VELCORE_NAMES);
        vel::test::RunOptions options;
        options.environment = {"HOME=" + dir.Path(), "XDG_CONFIG_HOME=" + dir.File("config"),
                               "XDG_DATA_HOME=" + dir.File("data")};
        options.outPath = dir.File("run.out");
        options.errPath = dir.File("run.err");
        return vel::test::RunProgram(args, options);
    }
    // The assertion only leaves this helper: after a failed command the test is marked as failed
    // but goes on with its next step.
    void Ok(std::vector<std::string> args) {
        const ProgramRun run = Run(std::move(args));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string List(const std::string& file) {
        const ProgramRun run = Run({file, "list"});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    // The list without the record ids, which differ between two files.
    std::string Cards(const std::string& file) {
        std::string cards;
        const std::string listed = List(file);
        // Relies on every listed line having a tab and ending in a newline. For "3", tab, "0",
        // tab, "X", newline, the cut starts behind the first tab and keeps the newline.
        for (size_t at = 0; at < listed.size();) {
            const size_t end = listed.find('\n', at);
            const size_t tab = listed.find('\t', at);
            cards += listed.substr(tab + 1, end + 1 - (tab + 1));
            at = end + 1;
        }
        return cards;
    }
    // Replaces the whole file, so an empty text also takes back labels set earlier in the test.
    // The path has to match the XDG_CONFIG_HOME that Run passes.
    void SetPreferences(const std::string& text) {
        std::filesystem::create_directories(dir.File("config/velcore"));
        WriteFileBytes(dir.File("config/velcore/velcore.ini"), text);
    }

    // Declared first because both paths below are built from it.
    vel::test::TempDir dir;
    std::string book = dir.File("Book.NM");
    std::string csv = dir.File("out.csv");
};

// Adding still accepts "Work" for a phone labelled Mobile; the label shows in the exported header.
// The file's order isn't the one used for adding: company comes before title, and fax before home.
// Bob's line has all 16 columns, hence 15 commas around one name.
TEST_F(NamesToolExchange, ExportNamesTheLabelledColumnsAndKeepsTheExchangeOrder) {
    SetPreferences("[Names]\nPhone 1 Label=Mobile\nCustom Field Label=Birthday\n");
    Ok({book, "add", "Mr/Ms=Dr", "First Name=Ann", "Last Name=Lee", "Title=Chief", "Company=Acme",
        "Address=1 Main St", "Address 2=Floor 2", "City=Rome", "State=RM", "Zip=00100",
        "Country=Italy", "Work=555-1", "Home=555-2", "Fax=555-3", "Custom=May 1", "Notes=Tea"});
    Ok({book, "add", "First Name=Bob"});
    Ok({book, "export", csv});
    EXPECT_EQ(ReadFileBytes(csv),
              "Salutation,First Name,Last Name,Company,Title,Address 1,Address 2,City,State,Zip,"
              "Country,Mobile,Fax,Home,Notes,Birthday\r\n"
              "Dr,Ann,Lee,Acme,Chief,1 Main St,Floor 2,Rome,RM,00100,Italy,555-1,555-3,555-2,Tea,"
              "May 1\r\n"
              "," "Bob" + std::string(14, ',') + "\r\n");
    // With columns named, the file gets no header line, and the user's label serves as a column
    // name. Bob has neither value, which leaves a lone separator.
    const ProgramRun run = Run({book, "export", csv, "--columns", "Mobile,Last Name", "--separator", "tab"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(csv), "555-1\tLee\r\n\t\r\n");
    // Without the preference, the string table's labels.
    SetPreferences("");
    Ok({book, "export", csv, "--columns", "Work,Home,Custom"});
    EXPECT_EQ(ReadFileBytes(csv), "555-1,555-2,May 1\r\n,,\r\n");
}

TEST_F(NamesToolExchange, ColumnsMappedToOneFieldJoinWithOneSpace) {
    WriteFileBytes(dir.File("in.csv"),
                   "Ann,1 Main St,Floor 2\n"
                   "Bob,,Back door\n"
                   ",,\n");
    // Naming the columns also tells the import that the file has no header, so its first line
    // becomes a card.
    const ProgramRun run =
        Run({book, "import", dir.File("in.csv"), "--columns", "First Name,Address 1,Address 1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3 cards imported\n");
    // An empty value adds nothing, not even a space; a line of empty values still
    // makes a card.
    const std::string gaps(10, '\t');
    // Ids follow the file's lines, while the list is sorted: the blank card, number 3, comes
    // first. Each line has 16 fields behind the check mark.
    EXPECT_EQ(List(book), "3\t0" + std::string(16, '\t') + "\n" +
                              "1\t0\t\tAnn\t\t\t\t1 Main St Floor 2" + gaps + "\n" +
                              "2\t0\t\tBob\t\t\t\tBack door" + gaps + "\n");
}

TEST_F(NamesToolExchange, ARoundTripKeepsEveryField) {
    SetPreferences("[Names]\nPhone 2 Label=Pager\n");
    // The comma, the quotes and the line break in these values need quoting in the file, and the
    // Pager label has to be understood again as a header on import.
    Ok({book, "add", "Mr/Ms=Ms", "First Name=Eve", "Last Name=O'Neil, Jr.", "Company=\"Q\" Ltd",
        "Notes=two\r\nlines", "Home=12 34", "Custom=x"});
    Ok({book, "add", "Last Name=Zed", "City=Oslo"});
    Ok({book, "export", csv});
    const std::string copy = dir.File("Copy.NM");
    const ProgramRun run = Run({copy, "import", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 cards imported\n");
    // Compares the ids as well: the copy is a new book, and its cards are numbered from 1 in the
    // order of the file.
    EXPECT_EQ(List(copy), List(book));
    const std::string again = dir.File("again.csv");
    Ok({copy, "export", again});
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(csv));
}

TEST_F(NamesToolExchange, SyncJoinsTwoBooksAndKeepsACardChangedOnBothSidesTwice) {
    const std::string other = dir.File("Other.NM");
    Ok({book, "add", "First Name=Ann"});
    Ok({other, "add", "First Name=Bob"});
    ProgramRun run = Run({book, "sync", other});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1 records to " + book + ", 1 to " + other +
                           ", 0 deletions, 0 conflict copies (the first synchronization)\n");
    EXPECT_EQ(Cards(book), Cards(other));
    run = Run({book, "sync", other});
    EXPECT_EQ(run.out, "0 records to " + book + ", 0 to " + other + ", 0 deletions, 0 conflict copies\n");
    // Ann checked on one side, checked and unchecked on the other: one change wins,
    // the other stays as a copy marked in its notes.
    Ok({book, "check", "1"});
    // Ann is card 2 here, since Bob was this book's first card. Unchecking her again leaves the
    // mark as it was, but it still counts as a change, which makes the conflict.
    Ok({other, "check", "2"});
    Ok({other, "uncheck-all"});
    run = Run({book, "sync", other});
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the conflict count is checked, as the other numbers depend on which side won.
    EXPECT_NE(run.out.find(", 1 conflict copies"), std::string::npos) << run.out;
    const std::string blanks(13, '\t');
    const std::string checked = "1\t\tAnn" + blanks + "\t";
    const std::string unchecked = "0\t\tAnn" + blanks + "\t";
    const std::string bob = "0\t\tBob" + blanks + "\t\n";
    // The two Anns sort alike, so their order is the store's: compare them as a set.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> split;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            split.push_back(line);
        }
        std::sort(split.begin(), split.end());
        return split;
    };
    const std::string cards = Cards(book);
    // Either change may win, so both outcomes are accepted: the checked or the unchecked Ann
    // carries the note. Bob stays as he was.
    EXPECT_TRUE(lines(cards) == lines(checked + "Conflict copy: \n" + unchecked + "\n" + bob) ||
                lines(cards) == lines(checked + "\n" + unchecked + "Conflict copy: \n" + bob))
        << cards;
    EXPECT_EQ(Cards(book), Cards(other));
    // A book can't be synchronized with itself; that counts as a bad argument.
    EXPECT_EQ(Run({book, "sync", book}).status, 1);
}

TEST_F(NamesToolExchange, BadArgumentsGiveOneAndFilesThatCannotBeReadTwo) {
    Ok({book, "add", "City=Rome"});
    const std::string before = List(book);
    // The quote is never closed, so the file can't be read as a table.
    WriteFileBytes(dir.File("bad.csv"), "First Name\n\"open\n");
    WriteFileBytes(dir.File("text.csv"), "Text,City\nx,Paris\n");
    WriteFileBytes(dir.File("notes.txt"), "not a record file");
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{book, "export"}, 1},
        {{book, "export", csv, "--columns", "Text,City"}, 1},  // a card has no text
        {{book, "export", csv, "--separator", "|"}, 1},
        {{book, "import", dir.File("bad.csv"), "--columns", "Phone"}, 1},
        {{book, "sync", "a.NM", "b.NM"}, 1},
        {{book, "import", dir.File("bad.csv")}, 2},
        {{book, "import", dir.File("text.csv")}, 2},  // a header of an unknown column
        {{book, "import", dir.File("missing.csv")}, 2},
        {{dir.File("notes.txt"), "export", csv}, 2},
        {{book, "sync", dir.File("notes.txt")}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args).status, c.status) << c.args[1] << " " << c.args.back();
    }
    // Failed imports leave nothing behind, not even a first part of their cards, and a file that
    // is no book is never overwritten.
    EXPECT_EQ(List(book), before);
    EXPECT_EQ(ReadFileBytes(dir.File("notes.txt")), "not a record file");
}

}  // namespace
}  // namespace names
