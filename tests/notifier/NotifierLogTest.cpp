/*
 * Checks two guards around what comes from outside: the log's quoting, which keeps foreign text
 * within one line, and the calendar check, which remembers its answer for a path but must notice
 * when the file there changes. The log tests compare exact text and count lines; the cache test
 * takes one path through a series of states.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AlarmFixtures.h"
#include "TempDir.h"
#include "notifier/core/CalendarFileCache.h"
#include "notifier/core/NotifierLog.h"

namespace vel::notify {
namespace {

TEST(NotifierLogTest, AFieldFromOutsideStaysInsideItsQuotesOnItsLine) {
    // Quotes and backslashes get a backslash, control characters an escape, and the Unicode line
    // breaks U+0085, U+2028 and U+2029 their code; other UTF-8 passes unchanged. In a C++ literal
    // \x takes every hex digit that follows, so a new input needs a non-hex character or another
    // escape after it.
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"Dentist", "\"Dentist\""},
        {"", "\"\""},
        {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
        {"one\ntwo\r\n", "\"one\\ntwo\\r\\n\""},
        {"tab\tbell\a escape\x1b[31m del\x7f", "\"tab\\tbell\\x07 escape\\x1B[31m del\\x7F\""},
        {"nel\xC2\x85 ls\xE2\x80\xA8 ps\xE2\x80\xA9", "\"nel\\u0085 ls\\u2028 ps\\u2029\""},
        {"Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x94\x94",
         "\"Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x94\x94\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(NotifierLog::Quoted(c.text), c.quoted);
    }
}

TEST(NotifierLogTest, AnEventIsOneLineWhateverItsDetailsHold) {
    test::TempDir root;
    {
        NotifierLog log(root.File("notify.log"));
        // The text after the line break looks like an entry of its own. Two writes must still give
        // exactly two line ends.
        log.Write("rang", "id 7 in /tmp/a\n2026-12-20 09:00:00 rang id 8\r");
        log.Write("stopped", "by signal 15");
    }
    const std::string written = test::ReadFileBytes(root.File("notify.log"));
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
    EXPECT_EQ(written.find('\r'), std::string::npos);
}

TEST(NotifierCalendarCheckTest, APathIsCheckedAgainOnceItsFileIsAnotherOrChanged) {
    test::TempDir root;
    const std::string path = root.File("MyCal.CL");
    const std::string other = root.File("made.tmp");
    CalendarFileCache cache;
    std::string reason;
    // Each is made beside and renamed over the path, as programs replace files.
    auto replace = [&](bool calendar) {
        // ASSERT_TRUE returns from the function it stands in without a value, so this lambda must
        // return nothing.
        ASSERT_TRUE(calendar ? test::MakeStoreFile(other, "VCAL")
                             : test::MakeStoreFile(other, "VNOT"));
        std::filesystem::rename(other, path);
    };
    replace(true);
    EXPECT_TRUE(cache.Check(path, reason)) << reason;
    // The second check meets an unchanged file and must repeat the first answer.
    EXPECT_TRUE(cache.Check(path, reason)) << reason;
    replace(false);
    EXPECT_FALSE(cache.Check(path, reason));
    EXPECT_NE(reason.find("a record file of another kind"), std::string::npos) << reason;
    // Writes to the path itself instead of renaming over it, so a change of content is covered as
    // well as a change of file.
    test::WriteFileBytes(path, "now a plain text file");
    EXPECT_FALSE(cache.Check(path, reason));
    EXPECT_NE(reason.find("not a record file at all"), std::string::npos) << reason;
    std::filesystem::remove(path);
    EXPECT_FALSE(cache.Check(path, reason));
    EXPECT_NE(reason.find("there is no file"), std::string::npos) << reason;
    replace(true);
    EXPECT_TRUE(cache.Check(path, reason)) << reason;
}

}  // namespace
}  // namespace vel::notify
