// Each recurrence type's occurrences against its checked-in golden file, compared as
// text, so that a change in what a rule generates shows as a readable diff.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "RecurrenceGolden.h"
#include "TempDir.h"

namespace cal::golden {

// Found by argument-dependent lookup, so beside TypeGolden rather than in this file's
// own namespace.
void PrintTo(const TypeGolden& golden, std::ostream* out) {
    *out << golden.name;
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// One line of a diff.
struct Edit {
    char mark;
    const std::string* line;
    size_t expectedLine;  // 0-based, of the line or of the place it goes
    size_t actualLine;
};

// Each line of the two texts in order, marked ' ' (in both), '-' (expected only) or
// '+' (actual only): a longest common subsequence of the lines between the ones both
// texts begin and end with. A middle too long to compare line by line is shown as
// removed and added whole.
std::vector<Edit> EditScript(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    constexpr size_t kMostCells = size_t(1) << 24;
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        ++head;
    }
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    const size_t n = a.size() - head - tail;
    const size_t m = b.size() - head - tail;
    std::vector<Edit> edits;
    for (size_t i = 0; i < head; ++i) {
        edits.push_back({' ', &a[i], i, i});
    }
    if ((n + 1) * (m + 1) > kMostCells) {
        for (size_t i = 0; i < n; ++i) {
            edits.push_back({'-', &a[head + i], head + i, head});
        }
        for (size_t j = 0; j < m; ++j) {
            edits.push_back({'+', &b[head + j], head + n, head + j});
        }
    } else {
        // common[i][j]: the longest common subsequence of a[head + i ...] and b[head + j ...].
        std::vector<uint32_t> common((n + 1) * (m + 1), 0);
        const auto at = [&](size_t i, size_t j) -> uint32_t& { return common[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;) {
            for (size_t j = m; j-- > 0;) {
                at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1
                                                      : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                edits.push_back({' ', &a[head + i], head + i, head + j});
                ++i, ++j;
            } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
                edits.push_back({'-', &a[head + i], head + i, head + j});
                ++i;
            } else {
                edits.push_back({'+', &b[head + j], head + i, head + j});
                ++j;
            }
        }
    }
    for (size_t i = a.size() - tail; i < a.size(); ++i) {
        edits.push_back({' ', &a[i], i, i - a.size() + b.size()});
    }
    return edits;
}

// A unified diff of the two texts with three lines of context, cut after kMostLines
// lines.
std::string UnifiedDiff(const std::string& expected, const std::string& actual,
                        const std::string& expectedName, const std::string& actualName) {
    constexpr size_t kContext = 3;
    constexpr size_t kMostLines = 200;
    const std::vector<std::string> a = Lines(expected);
    const std::vector<std::string> b = Lines(actual);
    const std::vector<Edit> edits = EditScript(a, b);
    std::string out = "--- " + expectedName + "\n+++ " + actualName + "\n";
    size_t shown = 0;
    for (size_t k = 0; k < edits.size();) {
        if (edits[k].mark == ' ') {
            ++k;
            continue;
        }
        // A hunk: kContext lines either side of its changes, and every change that
        // follows within 2 × kContext lines of the one before.
        const size_t begin = k > kContext ? k - kContext : 0;
        size_t last = k;
        for (size_t e = k + 1; e < edits.size() && e - last <= 2 * kContext; ++e) {
            if (edits[e].mark != ' ') {
                last = e;
            }
        }
        const size_t end = std::min(edits.size(), last + 1 + kContext);
        size_t aCount = 0, bCount = 0;
        for (size_t e = begin; e < end; ++e) {
            aCount += edits[e].mark != '+';
            bCount += edits[e].mark != '-';
        }
        out += "@@ -" + std::to_string(edits[begin].expectedLine + (aCount > 0)) + "," +
               std::to_string(aCount) + " +" +
               std::to_string(edits[begin].actualLine + (bCount > 0)) + "," +
               std::to_string(bCount) + " @@\n";
        for (size_t e = begin; e < end; ++e) {
            if (++shown > kMostLines) {
                return out + "... (the rest is left out)\n";
            }
            out += edits[e].mark + *edits[e].line + "\n";
        }
        k = end;
    }
    return out;
}

class RecurrenceGoldens : public testing::TestWithParam<TypeGolden> {};

TEST_P(RecurrenceGoldens, GenerateTheOccurrencesOfTheirGoldenFile) {
    const TypeGolden& golden = GetParam();
    const std::string path = std::string(VEL_GOLDEN_DIR) + "/" + golden.file;
    const std::string expected = vel::test::ReadFileBytes(path);
    ASSERT_FALSE(expected.empty()) << "no golden file " << path;
    const std::string actual = GoldenText(golden);
    if (actual == expected) {
        return;
    }
    // What the rules give now, beside the build, for a closer look or to copy.
    std::filesystem::create_directories(VEL_GOLDEN_OUT);
    const std::string now = std::string(VEL_GOLDEN_OUT) + "/" + golden.file;
    vel::test::WriteFileBytes(now, actual);
    ADD_FAILURE() << "the occurrences differ from the golden file:\n"
                  << UnifiedDiff(expected, actual, path, now)
                  << "When the change is meant, write the goldens again with\n"
                     "  cmake --build <build folder> --target recurrence-goldens\n"
                     "and review their diff before committing it.";
}

INSTANTIATE_TEST_SUITE_P(Types, RecurrenceGoldens, testing::ValuesIn(TypeGoldens()),
                         [](const testing::TestParamInfo<TypeGolden>& info) {
                             return info.param.name;
                         });

// The diff itself: a hunk of each change with its context, and changes close
// together in one hunk.
TEST(RecurrenceGoldenDiff, ShowsEachChangeWithItsContext) {
    std::string before;
    for (int i = 1; i <= 20; ++i) {
        before += "line " + std::to_string(i) + "\n";
    }
    const auto changed = [&](std::initializer_list<std::pair<const char*, const char*>> edits) {
        std::string after = before;
        for (const auto& [from, to] : edits) {
            after.replace(after.find(from), std::string(from).size(), to);
        }
        return after;
    };
    EXPECT_EQ(UnifiedDiff(before, changed({{"line 6\n", "line six\nline 6a\n"}}), "golden", "now"),
              "--- golden\n+++ now\n@@ -3,7 +3,8 @@\n"
              " line 3\n line 4\n line 5\n-line 6\n+line six\n+line 6a\n line 7\n line 8\n"
              " line 9\n");
    EXPECT_EQ(UnifiedDiff(before, changed({{"line 1\n", ""}, {"line 18\n", "line 18a\n"}}),
                          "golden", "now"),
              "--- golden\n+++ now\n@@ -1,4 +1,3 @@\n-line 1\n line 2\n line 3\n line 4\n"
              "@@ -15,6 +14,6 @@\n line 15\n line 16\n line 17\n-line 18\n+line 18a\n line 19\n"
              " line 20\n");
}

}  // namespace
}  // namespace cal::golden
