#pragma once

// What every input of the exchange-file reader must hold, shared by the property
// test and the fuzz target: reading ends, line numbers only grow, a refused input
// says why, and what was read whole writes back to bytes that read the same.
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <velcore/CsvReader.h>
#include <velcore/CsvWriter.h>

namespace vel::test {

inline void CsvFailure(const char* what) {
    std::fprintf(stderr, "csv property broken: %s\n", what);
    std::abort();
}

inline std::vector<std::vector<std::string>> ReadAllCsv(std::string_view bytes, char separator,
                                                        CsvReader::Problem& problem) {
    CsvReader reader(bytes, separator);
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> fields;
    size_t lastLine = 0;
    while (reader.Next(fields)) {
        if (reader.LineNumber() <= lastLine) {
            CsvFailure("the line numbers went back");
        }
        lastLine = reader.LineNumber();
        lines.push_back(fields);
        if (lines.size() > bytes.size() + 1) {
            CsvFailure("more lines than bytes");
        }
    }
    problem = reader.Trouble();
    if (problem != CsvReader::Problem::kNone && reader.TroubleText().empty()) {
        CsvFailure("a refusal without words");
    }
    return lines;
}

inline void CheckCsvInput(std::string_view bytes) {
    CsvReader::Problem problem = CsvReader::Problem::kNone;
    const char separator = CsvReader::GuessSeparator(bytes);
    const auto lines = ReadAllCsv(bytes, separator, problem);
    if (problem != CsvReader::Problem::kNone) {
        return;
    }
    CsvWriter writer(separator);
    for (const std::vector<std::string>& line : lines) {
        for (const std::string& field : line) {
            writer.Field(field);
        }
        writer.EndLine();
    }
    const std::string written = writer.Take();
    CsvReader::Problem again = CsvReader::Problem::kNone;
    if (ReadAllCsv(written, separator, again) != lines || again != CsvReader::Problem::kNone) {
        CsvFailure("what was read does not write back to the same lines");
    }
}

}  // namespace vel::test
