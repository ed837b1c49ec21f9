/*
 * Checks reading dates and times from typed text. ParseDate must use the whole text and leaves its
 * output alone when it refuses, while ParseLeadingTime takes a time from the front and returns how
 * many characters it used, so a caller can go on from there. Tables list accepted and refused
 * spellings. Two loops then feed the output of FormatDate and FormatTime back in, so a change to
 * the written form that the parsers cannot read fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "velcore/DateParts.h"
#include "velcore/DateText.h"

namespace vel {
namespace {

// Builds the expected value through DatePartsToSeconds, independently of the parser. The month
// counts from 1 here and from 0 in DateParts.
TimeValue Date(int y, int month1, int day) {
    DateParts parts;
    parts.year = int16_t(y);
    parts.month = int16_t(month1 - 1);
    parts.day = int16_t(day);
    TimeValue t = 0;
    EXPECT_TRUE(DatePartsToSeconds(parts, t));
    return t;
}

TEST(ParseDateTest, AcceptsTheDocumentedForms) {
    struct Case {
        const char* text;
        int year, month1, day;
    };
    // Years of two digits turn over between 38 and 39: 38 is read as 2038, the last valid year,
    // and 39 as 1939. Month names are taken in either case, short or full, with the day before or
    // after them.
    const Case cases[] = {
        {"12/20/2026", 2026, 12, 20},
        {"12/20/26", 2026, 12, 20},
        {"12-20-2026", 2026, 12, 20},
        {"12-20-26", 2026, 12, 20},
        {"2026-12-20", 2026, 12, 20},
        {"2026-1-5", 2026, 1, 5},
        {"1/5/2027", 2027, 1, 5},
        {"01/05/2027", 2027, 1, 5},
        {"Dec 20 2026", 2026, 12, 20},
        {"December 20, 2026", 2026, 12, 20},
        {"dec. 20,2026", 2026, 12, 20},
        {"SEPT 1 2026", 2026, 9, 1},
        {"20 December 2026", 2026, 12, 20},
        {"20 dec 26", 2026, 12, 20},
        {"  \t12/20/2026 \t", 2026, 12, 20},
        {"2/29/2024", 2024, 2, 29},
        {"1/1/1905", 1905, 1, 1},
        {"12/31/2038", 2038, 12, 31},
        {"12/31/38", 2038, 12, 31},
        {"1/1/39", 1939, 1, 1},
        {"1/1/00", 2000, 1, 1},
        {"7/4/99", 1999, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 1 is not the midnight of any day, so an output that was never written cannot pass for a
        // date.
        TimeValue out = 1;
        ASSERT_TRUE(ParseDate(c.text, out));
        EXPECT_EQ(out, Date(c.year, c.month1, c.day));
    }
}

TEST(ParseDateTest, RefusesEverythingElseAndLeavesOutAlone) {
    // 2/30/2026 has to be refused by the parser itself, since DatePartsToSeconds would accept the
    // fields and run on to 2 March. The other rows cover dates just outside 1905 to 2038, mixed
    // separators, years of three or five digits, missing parts and text left over after the date.
    const char* cases[] = {
        "",
        "   ",
        "2/30/2026",
        "2/29/2026",
        "4/31/2026",
        "12/31/1904",
        "1/1/2039",
        "2039-01-01",
        "13/1/2026",
        "0/1/2026",
        "1/0/2026",
        "12/20",
        "12/20/",
        "12/20/2026x",
        "12/20/2026 9:30",
        "12/20-2026",
        "2026/12/20",
        "12/20/202",
        "12/20/20266",
        "123/1/2026",
        "1/123/2026",
        "2026-12",
        "26-12-20x",
        "Dex 20 2026",
        "De 20 2026",
        "December",
        "20 December",
        "December 20",
        "December2026",
        "20December 2026",
        "Dec 32 2026",
        "-1/1/2026",
        "1/1/-26",
        "1 / 1 / 2026",
        "\xff\xfe",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        TimeValue out = 1234;
        EXPECT_FALSE(ParseDate(text, out));
        EXPECT_EQ(out, 1234u);
    }
}

TEST(ParseDateTest, EveryValidDateReadsBackFromItsText) {
    // Starts at a midnight and moves by whole days, so t stays equal to what a date without a time
    // reads back as.
    for (TimeValue t = kFirstValidTime; t <= kLastValidDate; t += kSecondsPerDay) {
        TimeValue out = 0;
        ASSERT_TRUE(ParseDate(FormatDate(t), out)) << FormatDate(t);
        ASSERT_EQ(out, t);
    }
}

TEST(ParseDateTest, ReadingsWithADefaultYearDayFirstOrAnyYear) {
    struct Case {
        const char* name;
        const char* text;
        // The three values are, in order, the year to use when the text has none, whether a
        // numeric date puts the day first, and whether years outside 1905 to 2038 are allowed.
        // Empty braces ask for none of these.
        DateReading how;
        const char* expected;  // as FormatDate writes it; nullptr: no date
    };
    // Day first makes 12/20/2026 day 12 of month 20, which is refused, but it does not touch the
    // order of a text that begins with the year. Allowing any year still leaves the limit of
    // TimeValue, which ends in February 2040, so 2041 fails.
    const Case cases[] = {
        {"numeric without year", "12/20", {2026, false, false}, "12/20/2026"},
        {"named without year", "Dec 20", {2026, false, false}, "12/20/2026"},
        {"day first without year", "20 December", {2030, false, false}, "12/20/2030"},
        {"no default, no year", "12/20", {}, nullptr},
        {"day first numeric", "20/12/2026", {0, true, false}, "12/20/2026"},
        {"day first refuses month 20", "12/20/2026", {0, true, false}, nullptr},
        {"year first keeps its order", "2026-12-20", {0, true, false}, "12/20/2026"},
        {"before 1905", "12/31/1904", {0, false, true}, "12/31/1904"},
        {"after 2038", "1/1/2039", {0, false, true}, "1/1/2039"},
        {"before 1905 refused", "12/31/1904", {}, nullptr},
        {"past what a time value holds", "1/1/2041", {0, false, true}, nullptr},
        {"trailing words", "12/20 x", {2026, false, false}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeValue out = 7;
        const bool read = ParseDate(c.text, out, c.how);
        EXPECT_EQ(read, c.expected != nullptr);
        if (c.expected != nullptr) {
            // FormatDate writes the month first whatever order was read, so 20/12/2026 is expected
            // as 12/20/2026.
            EXPECT_EQ(FormatDate(out), c.expected);
        } else {
            EXPECT_EQ(out, 7u);
        }
    }
}

TEST(ParseLeadingTimeTest, Table) {
    struct Case {
        const char* text;
        // The number of characters from the start of the text within which the time has to end.
        size_t maxChars;
        bool found;
        int hour, minute;
        size_t length;
    };
    // The length takes in blanks before and after the time: "9:30 PM  Dentist" gives 7 characters
    // and 2 blanks, 9 in all. The am or pm must end its word, so "9:30 amber" is 9:30 with length
    // 5. The limit does not cut a longer time short: "12:30am" with 5 is refused rather than read
    // as 12:30, and "9:300" with 4 is refused because of the digit beyond the limit.
    const Case cases[] = {
        {"9:30-11:00 Dentist", 40, true, 9, 30, 4},
        {"11:00 Dentist", 40, true, 11, 0, 6},
        {"9:30am Dentist", 40, true, 9, 30, 7},
        {"9:30 PM  Dentist", 40, true, 21, 30, 9},
        {"  9:30pm", 40, true, 21, 30, 8},
        {"9am", 40, true, 9, 0, 3},
        {"9 am lunch", 40, true, 9, 0, 5},
        {"12am", 40, true, 0, 0, 4},
        {"12pm", 40, true, 12, 0, 4},
        {"12:30am", 40, true, 0, 30, 7},
        {"12:30PM", 40, true, 12, 30, 7},
        {"0:00", 40, true, 0, 0, 4},
        {"21:30", 40, true, 21, 30, 5},
        {"09:05x", 40, true, 9, 5, 5},
        {"23:59", 40, true, 23, 59, 5},
        {"9:30 amber", 40, true, 9, 30, 5},
        {"10am-11am", 40, true, 10, 0, 4},
        {"24:00", 40, false, 0, 0, 0},
        {"9:60", 40, false, 0, 0, 0},
        {"13pm", 40, false, 0, 0, 0},
        {"0am", 40, false, 0, 0, 0},
        {"13:00pm", 40, false, 0, 0, 0},
        {"2 apples", 40, false, 0, 0, 0},
        {"9", 40, false, 0, 0, 0},
        {"930", 40, false, 0, 0, 0},
        {"9:5", 40, false, 0, 0, 0},
        {"9:300", 40, false, 0, 0, 0},
        {"123:00", 40, false, 0, 0, 0},
        {":30", 40, false, 0, 0, 0},
        {"", 40, false, 0, 0, 0},
        {"   ", 40, false, 0, 0, 0},
        {"Dentist at 9:30", 40, false, 0, 0, 0},
        // The limit: a time must end within it; blanks after it count up to it.
        {"9:30 Dentist", 4, true, 9, 30, 4},
        {"9:30   Dentist", 6, true, 9, 30, 6},
        {"9:30 Dentist", 3, false, 0, 0, 0},
        {"12:30am", 5, false, 0, 0, 0},
        {"9:300", 4, false, 0, 0, 0},
        {"      9:30", 8, false, 0, 0, 0},
        {"9:30", 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" max " << c.maxChars);
        const LeadingTime got = ParseLeadingTime(c.text, c.maxChars);
        EXPECT_EQ(got.found, c.found);
        // Rows without a time expect 0 seconds and length 0. Midnight also gives 0 seconds, so
        // only found tells the two apart.
        EXPECT_EQ(got.secondsOfDay, TimeValue(c.hour * 3600 + c.minute * 60));
        EXPECT_EQ(got.length, c.length);
    }
}

TEST(ParseLeadingTimeTest, SecondTimeOfARangeAfterTheDash) {
    const std::string text = "9:30-11:00 Dentist";
    const LeadingTime start = ParseLeadingTime(text);
    ASSERT_TRUE(start.found);
    // The first time ends at index 4, on the dash. The second is read from index 5 and uses 6
    // characters, "11:00" and its blank, so the title begins at index 11.
    ASSERT_EQ(text[start.length], '-');
    const LeadingTime end = ParseLeadingTime(std::string_view(text).substr(start.length + 1));
    ASSERT_TRUE(end.found);
    EXPECT_EQ(end.secondsOfDay, TimeValue(11 * 3600));
    EXPECT_EQ(text.substr(start.length + 1 + end.length), "Dentist");
}

TEST(ParseLeadingTimeTest, EveryFormattedMinuteReadsBackInBothClockForms) {
    for (bool use24 : {false, true}) {
        SetUses24HourClock(use24);
        // Goes through the 1440 minutes of a day in steps of 60 seconds, because FormatTime drops
        // seconds and other values could not read back equal.
        for (TimeValue t = 0; t < kSecondsPerDay; t += 60) {
            const std::string text = FormatTime(t);
            const LeadingTime got = ParseLeadingTime(text + " Lunch");
            ASSERT_TRUE(got.found) << text;
            ASSERT_EQ(got.secondsOfDay, t) << text;
            // The extra character is the blank before "Lunch", which counts as part of the time.
            ASSERT_EQ(got.length, text.size() + 1) << text;
        }
    }
    SetUses24HourClock(false);
}

}  // namespace
}  // namespace vel
