// velcore-names export and import of vCard files, run as a program: the counts it
// prints, the labels it types the phones by, and files it refuses whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace names {
namespace {

using vel::test::ProgramRun;

// Runs the tool against books in the test's own folder; the book's name is a parameter because one
// test imports into a second book and another exports from one that does not exist.
class NamesToolVcardTest : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> args) {
        return vel::test::RunProgram(VELCORE_NAMES, std::move(args), dir);
    }
    std::string Book(const char* name = "Book.NM") const { return dir.File(name); }

    vel::test::TempDir dir;
};

TEST_F(NamesToolVcardTest, ExportsAndImportsEveryCard) {
    ASSERT_EQ(Run({Book(), "add", "First Name=Ann", "Last Name=Lee", "Work=555-1", "Notes=a\r\nb"}).status, 0);
    ASSERT_EQ(Run({Book(), "add", "Company=Acme, Inc.", "Fax=555-2"}).status, 0);
    ASSERT_EQ(Run({Book(), "check", "2"}).status, 0);
    const ProgramRun exported = Run({Book(), "export", dir.File("out.VCF")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "2 cards written\n");
    const std::string text = vel::test::ReadFileBytes(dir.File("out.VCF"));
    // The test sets no phone labels, and the Work field goes out with the type work; the mark made
    // by the check command travels as a property of its own.
    EXPECT_NE(text.find("TEL;TYPE=work:555-1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("X-VELCORE-CHECKED:1\r\n"), std::string::npos) << text;

    // Copy.NM does not exist yet: import creates the book it fills.
    const ProgramRun imported = Run({Book("Copy.NM"), "import", dir.File("out.VCF")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "2 cards imported\n");
    // The same check marks and sixteen fields, in the same order; the ids are the
    // copy's own.
    const auto withoutIds = [](std::string list) {
        std::string out;
        // Cuts each line in front of its first tab, so that 1, tab, 0 becomes tab, 0. The lines
        // must end in a newline: without one, end would be npos, end + 1 would wrap to 0 and the
        // loop would begin again.
        for (size_t start = 0; start < list.size();) {
            const size_t end = list.find('\n', start);
            out += list.substr(list.find('\t', start), end + 1 - list.find('\t', start));
            start = end + 1;
        }
        return out;
    };
    EXPECT_EQ(withoutIds(Run({Book("Copy.NM"), "list"}).out), withoutIds(Run({Book(), "list"}).out));
}

TEST_F(NamesToolVcardTest, TheForeignFilesImportWithTheirCounts) {
    const struct {
        const char* file;
        const char* out;
    } cases[] = {{"foreign-3.0.vcf", "2 cards imported\n"}, {"foreign-2.1.vcf", "2 cards imported\n"}};
    for (const auto& c : cases) {
        // Both files go into the same book, so the second count shows that the number printed is
        // that of the import and not of the whole book.
        const ProgramRun run = Run({Book(), "import", std::string(VCARD_DATA) + "/" + c.file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.file;
    }
    const std::string list = Run({Book(), "list", "--find", "Podezd"}).out;
    EXPECT_NE(list.find("\tLenina 1, kv. 5\tPodezd 2\tMoskva\t"), std::string::npos) << list;
}

TEST_F(NamesToolVcardTest, ThePhoneLabelsOfThePreferencesTypeThePhones) {
    // The preferences are looked up under XDG_CONFIG_HOME, which a started program inherits, so
    // the file and the variable must be in place before the first Run.
    const std::string config = dir.File("config");
    std::filesystem::create_directories(config + "/velcore");
    vel::test::WriteFileBytes(config + "/velcore/velcore.ini", "[Names]\nPhone 1 Label=Mobile\n");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The command line still calls the field Work; the label Mobile changes the type written to
    // the file from work to cell.
    ASSERT_EQ(Run({Book(), "add", "First Name=Al", "Work=555"}).status, 0);
    ASSERT_EQ(Run({Book(), "export", dir.File("out.vcf")}).status, 0);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_NE(vel::test::ReadFileBytes(dir.File("out.vcf")).find("TEL;TYPE=cell:555\r\n"),
              std::string::npos);
}

TEST_F(NamesToolVcardTest, ABadFileImportsNothingAndSaysWhere) {
    ASSERT_EQ(Run({Book(), "add", "First Name=Kept"}).status, 0);
    const std::string before = Run({Book(), "list"}).out;
    vel::test::WriteFileBytes(dir.File("bad.vcf"),
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Bo\r\n");
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {dir.File("bad.vcf"), "bad.vcf cannot be imported: line 5: the vCard has no END:VCARD; "
                              "nothing was imported"},
        {dir.File("missing.vcf"), "missing.vcf: there is no such file"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Run({Book(), "import", c.source});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    EXPECT_EQ(Run({Book(), "list"}).out, before);
    // Unlike add and import, export does not make a missing book; it ends with 2.
    const ProgramRun noBook = Run({Book("Missing.NM"), "export", dir.File("x.vcf")});
    EXPECT_EQ(noBook.status, 2);
    EXPECT_NE(noBook.err.find("there is no such file"), std::string::npos);
}

}  // namespace
}  // namespace names
