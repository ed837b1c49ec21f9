/*
 * Checks CsvReader on well-formed and refused input, and CsvWriter by reading its output back.
 * Next returns false both at the end of the input and at a refusal, so Trouble has to be asked
 * afterwards to tell them apart. Two parameterised suites hold the tables of cases, and a last
 * test feeds the reader random bytes and bounds the number of lines it may return.
 */
#include <gtest/gtest.h>

#include <random>

#include "velcore/CsvReader.h"
#include "velcore/CsvWriter.h"

namespace vel {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// Without a separator the reader works it out from the bytes: "a;b" splits at the semicolon, and
// "a\tb\tc,d" at the tabs, keeping the comma as text.
Lines ReadAll(std::string_view bytes, char separator = 0) {
    CsvReader reader(bytes, separator);
    Lines lines;
    std::vector<std::string> fields;
    while (reader.Next(fields)) {
        lines.push_back(fields);
    }
    EXPECT_EQ(reader.Trouble(), CsvReader::Problem::kNone) << reader.TroubleText();
    return lines;
}

// The name becomes part of the test's name, so it may hold only letters and digits and must be
// unique in its suite.
struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class CsvReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReads, AsRfc4180GivesThem) {
    EXPECT_EQ(ReadAll(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReads,
    ::testing::Values(
        ReadCase{"Commas", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        ReadCase{"SemicolonsAndCrLf", "a;b\r\n1;2\r\n", {{"a", "b"}, {"1", "2"}}},
        ReadCase{"Tabs", "a\tb\tc,d\n", {{"a", "b", "c,d"}}},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBFText,Private\n", {{"Text", "Private"}}},
        ReadCase{"QuotedSeparatorsQuotesAndBreaks",
                 "\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n",
                 {{"a,b", "say \"hi\"", "two\r\nlines"}}},
        ReadCase{"EmptyFieldsAndNoLastLineEnd", "a,,\n,b", {{"a", "", ""}, {"", "b"}}},
        ReadCase{"BlankLinesSkipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
        ReadCase{"UnicodeKept", "Café,日本\n", {{"Café", "日本"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    // A std::string can hold a zero byte. The Nul case passes its length, 4, because the text
    // would otherwise end after "a".
    std::string bytes;
    CsvReader::Problem problem;
    size_t line;
};

class CsvRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(CsvRefuses, WithTheLineAndWhy) {
    CsvReader reader(GetParam().bytes);
    std::vector<std::string> fields;
    // Reads past the good lines before the bad one, so the position checked below is where reading
    // stopped.
    while (reader.Next(fields)) {
    }
    EXPECT_EQ(reader.Trouble(), GetParam().problem);
    EXPECT_EQ(reader.LineNumber(), GetParam().line);
    EXPECT_NE(reader.TroubleText().find("line " + std::to_string(GetParam().line)),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRefuses,
    ::testing::Values(
        BadCase{"UnterminatedQuote", "a,b\n\"open,c\nd\n", CsvReader::Problem::kOpenQuote, 2},
        BadCase{"TextAfterAClosingQuote", "\"a\"b,c\n", CsvReader::Problem::kAfterQuote, 1},
        BadCase{"NotUtf8", "ok\n\xff\xfe,x\n", CsvReader::Problem::kNotText, 2},
        BadCase{"Nul", std::string("a\0b\n", 4), CsvReader::Problem::kNotText, 1},
        BadCase{"TenMegabyteLine", std::string(10 << 20, 'x'), CsvReader::Problem::kLineTooLong,
                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWriter, WritesWhatTheReaderReadsBack) {
    const std::vector<std::string> fields{"plain", "a,b", "say \"hi\"", "two\nlines", " pad ", ""};
    for (const char separator : {',', ';', '\t'}) {
        CsvWriter writer(separator);
        for (const std::string& field : fields) {
            writer.Field(field);
        }
        writer.EndLine();
        // The separator is passed on, not guessed, because the fields contain a comma whichever
        // separator is in use.
        EXPECT_EQ(ReadAll(writer.Text(), separator), Lines{fields});
    }
}

TEST(CsvReader, RandomBytesNeverReadPastTheirEnd) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 64, '\0');
        for (char& c : bytes) {
            // The literal has ten characters, so index 10 picks its closing zero and NUL bytes
            // occur as well.
            c = "a,;\t\"\r\n\xc3\xa9\xff"[random() % 11];
        }
        CsvReader reader(bytes);
        std::vector<std::string> fields;
        size_t lines = 0;
        // The cap ends the loop if the reader stops advancing. The count then reaches size + 1 and
        // the check below fails instead of the test hanging.
        while (reader.Next(fields) && lines < bytes.size() + 1) {
            ++lines;
        }
        EXPECT_LE(lines, bytes.size());
    }
}

}  // namespace
}  // namespace vel
