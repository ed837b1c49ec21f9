/*
 * Runs the text exchange code from plain cells up to whole files: reading and writing dates, times
 * and characters, importing a delimited file, parsing a column list and exporting. For imports a
 * test writes a small file into a fresh temporary folder, and Recorder turns the callbacks for a
 * record into one line of text, so order, omissions and refusals show up in a string comparison.
 * For exports Lines plays the source of the records and the bytes of the finished file are
 * compared. Rejected input has to end in a status and a message, with no record kept.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "velcore/ErrorCodes.h"
#include "velcore/Exchange.h"
#include "velcore/ExchangeText.h"
#include "velcore/HostExporter.h"
#include "velcore/HostImportReader.h"

namespace vel {
namespace {

TEST(ExchangeText, DatesAndTimesReadAndWrite) {
    EXPECT_EQ(WriteDateMDY(ReadDateMDY("12/31/2026")), "12/31/2026");
    EXPECT_EQ(WriteDateDMY(ReadDateDMY("30/4/2027")), "30/4/2027");
    // Month comes first here, and 30 is no month, so the day-first text gives 0, the same result
    // as empty text.
    EXPECT_EQ(ReadDateMDY("30/4/2027"), 0u);
    // Dates are seconds from the start of 1904. That was a leap year, so December 31 lies 365
    // whole days after January 1.
    EXPECT_EQ(ReadDateMDY("12/31/1904"), 365u * 86400u);
    EXPECT_EQ(ReadDateMDY(""), 0u);
    // The day is checked against its month: February 30 gives 0 and does not roll over into March.
    EXPECT_EQ(ReadDateMDY("2/30/2027"), 0u);
    // Blanks around the text and a pm suffix are accepted: 9:30pm is 21 * 3600 + 1800 = 77400
    // seconds into the day.
    EXPECT_EQ(ReadTimeOfDay(" 9:30pm "), std::optional<TimeValue>(21 * 3600 + 1800));
    // Unreadable times give nullopt, not 0, because 0 seconds would be midnight, a valid time.
    EXPECT_EQ(ReadTimeOfDay(""), std::nullopt);
    EXPECT_EQ(ReadTimeOfDay("soon"), std::nullopt);
    // The value holds a date as well; just its time of day is written, with the hour padded to two
    // digits.
    EXPECT_EQ(WriteTime(ReadDateMDY("1/2/2027") + 9 * 3600 + 5 * 60), "09:05");
    EXPECT_EQ(ReadFirstChar("  1 "), '1');
    EXPECT_EQ(ReadFirstChar(""), '\0');
    EXPECT_EQ(WriteEmpty(), "");
    EXPECT_EQ(WriteString("1"), "1");
}

// Records the calls a reader gets, one line of text per record.
class Recorder : public HostImportReader {
public:
    // Clearing here matters after a refused record, whose text would otherwise run into the next
    // line.
    void BeginRecord() override { line.clear(); }
    void ReadText(std::string_view text) override { line += "text=" + std::string(text) + ";"; }
    void ReadColumn(int column, std::string_view field) override {
        line += std::to_string(column) + "=" + std::string(field) + ";";
    }
    // A return of 0 refuses the record and 1 accepts it; the import counts both. The word "refuse"
    // in any field makes this reader turn the record down, so a test picks refusals through its
    // file.
    int16_t EndRecord() override {
        if (line.find("refuse") != std::string::npos) {
            return 0;
        }
        kept.push_back(line);
        return 1;
    }
    std::string line;
    std::vector<std::string> kept;
};

// The position is the number that ReadColumn gets: Date 0, Start 1, End 2. Passed as plain names,
// these come with a text field and without shared columns, unlike kShared.
const std::vector<std::string> kNames{"Date", "Start", "End"};

TEST(Import, ColumnsComeInThePlugInsOrderWhateverTheFilesOrder) {
    test::TempDir dir;
    // The header has no Start, so column 1 gets no call at all. The text is still delivered first
    // and column 0 before 2, although the file has them the other way round. The second row is
    // refused through its text.
    test::WriteFileBytes(dir.File("in.csv"), "End,Text,Date\n10:00,Lunch,1/2/2027\nx,refuse,y\n");
    Recorder recorder;
    const ImportOutcome outcome = ImportExchangeFile(dir.File("in.csv"), kNames, {}, recorder);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.accepted, 1u);
    EXPECT_EQ(outcome.refused, 1u);
    EXPECT_EQ(recorder.kept, std::vector<std::string>{"text=Lunch;0=1/2/2027;2=10:00;"});
}

TEST(Import, WithoutAHeaderTheTextAndThePlugInsOrder) {
    test::TempDir dir;
    // No field is one of the names, so the first line is already a record. Its fields go to the
    // text, Date and Start; it has none left for End, which gets no call.
    test::WriteFileBytes(dir.File("in.csv"), "Lunch,1/2/2027,9:00\n");
    Recorder recorder;
    EXPECT_EQ(ImportExchangeFile(dir.File("in.csv"), kNames, {}, recorder).status, 0);
    EXPECT_EQ(recorder.kept, std::vector<std::string>{"text=Lunch;0=1/2/2027;1=9:00;"});
}

// An address card's kind of columns: no text, and several columns of a file to one.
const ExchangeFields kShared(std::vector<std::string>{"Name", "Address"}, false, true);

TEST(Import, SharedColumnsGiveEveryValueInTheFilesOrderAndNoText) {
    test::TempDir dir;
    test::WriteFileBytes(dir.File("in.csv"), "Ann,2 Elm,Flat 3,x\n");
    Recorder recorder;
    // Without a mapping, a file without a header is the plug-in's order, no text first.
    ASSERT_EQ(ImportExchangeFile(dir.File("in.csv"), kShared, {}, recorder).status, 0);
    // Two names take two fields; "Flat 3" and "x" have no column left and are dropped.
    EXPECT_EQ(recorder.kept, std::vector<std::string>{"0=Ann;1=2 Elm;"});
    recorder.kept.clear();
    // Entry i of the mapping is the column for field i of a row. Ann and Flat 3 both go to column
    // 1 and arrive as two calls in file order, after column 0. The field mapped to the text is
    // dropped, as kShared has none.
    ASSERT_EQ(ImportExchangeFile(dir.File("in.csv"), kShared, {1, 0, 1, kTextColumn}, recorder)
                  .status,
              0);
    EXPECT_EQ(recorder.kept, std::vector<std::string>{"0=2 Elm;1=Ann;1=Flat 3;"});
    // Columns that are not shared keep the last value of a field.
    recorder.kept.clear();
    // Ann and 2 Elm both go to column 1 and the later one wins; x is skipped.
    ASSERT_EQ(ImportExchangeFile(dir.File("in.csv"), kNames, {1, 1, 0, kSkipColumn}, recorder)
                  .status,
              0);
    EXPECT_EQ(recorder.kept, std::vector<std::string>{"0=Flat 3;1=2 Elm;"});
    // "Text" names no column of a plug-in without one.
    test::WriteFileBytes(dir.File("text.csv"), "Text,Name\nx,Ann\n");
    EXPECT_EQ(ImportExchangeFile(dir.File("text.csv"), kShared, {}, recorder).status,
              kErrBadExchangeFile);
}

TEST(Import, AColumnListTakesNamesWithCommasBareOrQuoted) {
    // The first name contains commas itself, so a list cannot simply be split at each comma: known
    // names have to be matched as a whole.
    const ExchangeFields fields(std::vector<std::string>{"Priority (1, 2, 3)", "Due", "Done"});
    const struct {
        const char* list;
        // Filled in for lists that parse; the loop does not compare the columns of a row that
        // names a problem.
        std::vector<int> columns;
        const char* problem;
    } cases[] = {
        {"Text,Priority (1, 2, 3),Due", {kTextColumn, 0, 1}, ""},
        {"\"Priority (1, 2, 3)\", Done", {0, 2}, ""},
        {"Due,Due", {1, 1}, ""},
        {"Due,Priority (1, 2", {}, "no column is named \"Priority (1\""},
        {"Due,", {}, "no column is named \"\""},
    };
    for (const auto& c : cases) {
        std::vector<int> columns;
        std::string problem;
        // An empty problem marks a list that must parse. When no whole name matches, the message
        // quotes the piece up to the next comma, as in "Priority (1"; a comma at the end leaves an
        // empty name, which is refused too.
        EXPECT_EQ(ParseColumnList(c.list, fields, columns, problem), c.problem[0] == '\0')
            << c.list;
        EXPECT_EQ(problem, c.problem) << c.list;
        if (c.problem[0] == '\0') {
            EXPECT_EQ(columns, c.columns) << c.list;
        }
    }
    std::vector<int> columns;
    std::string problem;
    // kShared has no text field, so "Text" is an unknown name here although it is accepted above.
    EXPECT_FALSE(ParseColumnList("Text,Name", kShared, columns, problem));
}

// One file that an import must refuse as a whole, with the status and message expected for it.
struct BadFile {
    // Becomes part of the test's name, where GoogleTest allows letters, digits and underscores but
    // no blanks.
    const char* name;
    std::string bytes;  // empty: no file
    int16_t status;
    // A fragment that the message must contain, not the full wording.
    const char* info;
};

class ImportRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(ImportRefuses, TheWholeFileWithAClearMessage) {
    test::TempDir dir;
    const std::string path = dir.File("in.csv");
    // Leaving the file out is what produces the "Missing" case.
    if (!GetParam().bytes.empty()) {
        test::WriteFileBytes(path, GetParam().bytes);
    }
    Recorder recorder;
    const ImportOutcome outcome = ImportExchangeFile(path, kNames, {}, recorder);
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_NE(outcome.info.find(GetParam().info), std::string::npos) << outcome.info;
    // Some of these files begin with a good row, such as the Lunch line before the unclosed quote.
    // That row must not be kept either: an error further down refuses the whole import.
    EXPECT_TRUE(recorder.kept.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefuses,
    ::testing::Values(
        BadFile{"RandomBytes", "a,b\n\x93\xff\x01\xfe\x80,\x12\n", kErrBadExchangeFile, "UTF-8"},
        BadFile{"UnterminatedQuote", "Lunch,1/2/2027\n\"Dinner,1/3/2027\n", kErrBadExchangeFile,
                "line 2: a quoted field is not closed"},
        BadFile{"TenMegabyteLine", "Lunch,1/2/2027\n" + std::string(10 << 20, 'x'),
                kErrBadExchangeFile, "longer than 1 MB"},
        BadFile{"UnknownHeaderNames", "Text,Phone,Email\nLunch,1,2\n", kErrBadExchangeFile,
                "\"Phone\", \"Email\""},
        BadFile{"Missing", "", kErrFileNotFound, "in.csv"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file past the size an import reads into memory is refused from its size alone
// (the file is sparse: nothing of it is read or written).
TEST(Import, AFileTooLargeToReadIsRefusedByItsSize) {
    test::TempDir dir;
    const std::string path = dir.File("in.csv");
    test::WriteFileBytes(path, "Lunch,1/2/2027\n");
    // Grows the file to 536870913 bytes, one more than 512 MiB, behind its single good row.
    std::filesystem::resize_file(path, (size_t(512) << 20) + 1);
    Recorder recorder;
    const ImportOutcome outcome = ImportExchangeFile(path, kNames, {}, recorder);
    EXPECT_EQ(outcome.status, kErrFieldTooLarge);
    EXPECT_NE(outcome.info.find("in.csv"), std::string::npos) << outcome.info;
    EXPECT_TRUE(recorder.kept.empty());
}

// An export source with two records, where record r has r + 1 lines, so 1 + 2 = 3 lines in all.
// The cells spell out their own position, so a wrong order or a missed SelectLine shows in the
// file.
class Lines : public HostExporter {
public:
    size_t RecordCount() override { return 2; }
    size_t LineCount(size_t record) override { return record + 1; }
    // WriteColumn and WriteText work on the line selected last, so this has to be called before
    // them for a new line.
    void SelectLine(size_t record, size_t line) override { at = {record, line}; }
    std::string WriteColumn(int column) override {
        return std::to_string(column) + ":" + std::to_string(at.first) + "." +
               std::to_string(at.second);
    }
    // The text holds a comma and quotes so that it needs quoting in the file. A status other than
    // 0 stops the export and becomes its outcome.
    int16_t WriteText(std::string& text) override {
        if (failAt == at.first) {
            return kErrDiskFull;
        }
        text = "say, \"hi\"";
        return 0;
    }
    std::pair<size_t, size_t> at;
    // 99 is past both records, so the text writer does not fail unless a test lowers this.
    size_t failAt = 99;
};

TEST(Export, ChosenColumnsInTheirOrderUnderAHeader) {
    test::TempDir dir;
    Lines lines;
    const ExportOutcome outcome = ExportExchangeFile(
        dir.File("out.csv"), kNames, {{2, kTextColumn}, ';', true}, lines);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.lines, 3u);
    // Quotes inside a field are doubled and the field is wrapped in quotes, lines end in CR LF,
    // and the header uses the chosen columns and separator too.
    EXPECT_EQ(test::ReadFileBytes(dir.File("out.csv")),
              "End;Text\r\n2:0.0;\"say, \"\"hi\"\"\"\r\n2:1.0;\"say, \"\"hi\"\"\"\r\n"
              "2:1.1;\"say, \"\"hi\"\"\"\r\n");
}

TEST(Export, AFailingTextWriterStopsItAndTellsWhy) {
    test::TempDir dir;
    Lines lines;
    lines.failAt = 1;
    const ExportOutcome outcome =
        ExportExchangeFile(dir.File("out.csv"), kNames, {{0, kTextColumn, 1}, ',', false}, lines);
    EXPECT_EQ(outcome.status, kErrDiskFull);
    // What was written before the failure stays in the file: all of record 0, then column 0 of
    // record 1, with no separator or line end after it.
    EXPECT_EQ(test::ReadFileBytes(dir.File("out.csv")), "0:0.0,\"say, \"\"hi\"\"\",1:0.0\r\n0:1.0");
}

}  // namespace
}  // namespace vel
