// The exchange-file reader over many generated inputs, built from the pieces a CSV
// file is made of so that quotes, separators and line ends meet in every order; the
// fuzz target (fuzz/) checks the same property for as long as it is run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CsvProperty.h"

namespace vel {
namespace {

TEST(CsvProperty, GeneratedInputsReadEndAndWriteBackAsTheyRead) {
    const char* const pieces[] = {"a",  "\"", ",", ";",  "\t", "\r\n", "\n", "\r", " ",
                                  "\"\"", "é", "\xEF\xBB\xBF", "x y", "\xff", "", "\0"};
    std::mt19937 random(20261221);
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        const int count = int(random() % 24);
        for (int i = 0; i < count; ++i) {
            const size_t which = random() % std::size(pieces);
            input += which == std::size(pieces) - 1 ? std::string(1, '\0') : pieces[which];
        }
        test::CheckCsvInput(input);
    }
}

TEST(CsvProperty, FieldsThatWouldReadOtherwiseAreQuoted) {
    // An empty field alone on its line would write a blank line, which reads as none;
    // a first field that begins with a byte-order mark would lose it.
    test::CheckCsvInput("a\r\n\"\"\r\nb\r\n");
    test::CheckCsvInput("\xEF\xBB\xBF\xEF\xBB\xBFx,y\r\n");
}

}  // namespace
}  // namespace vel
