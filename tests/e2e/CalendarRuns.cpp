/*
 * Helpers that turn what a run left behind into plain values a test can compare. LinesOn reopens
 * the saved calendar from the home, so it sees only what reached the file; the others work on text
 * or pixels already in memory. Failed checks are recorded and the helper carries on, since ASSERT
 * macros cannot be used in functions that return a value.
 */
#include "CalendarRuns.h"

#include <sstream>

#include <velcore/DateText.h>

#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventAccessor.h"

namespace vel::e2e {

TimeValue Date(const char* text) {
    TimeValue date = 0;
    EXPECT_TRUE(ParseDate(text, date)) << text;
    return date;
}

std::string CalendarFile(const Home& home) {
    return home.File("data/velcore/MyCal.CL");
}

std::vector<std::string> LinesOn(const Home& home, TimeValue date) {
    cal::CalendarStore store(CalendarFile(home));
    EXPECT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    // First and last day are the same, so index 0 below is the date asked for.
    cal::OccurrenceSpan day(date, date);
    EXPECT_EQ(day.Fill(store, true), 0);
    day.SortLines();
    std::vector<std::string> lines;
    for (const cal::Occurrence& line : day.LinesOn(0)) {
        const cal::EventAccessor event(line.event);
        std::string text = event.GetRecordText();
        if (event.IsTimed()) {
            // The start comes from the occurrence, because every repeat of a series shares one
            // event record.
            const TimeValue end = line.start + event.Duration();
            // Zero duration leaves out the end, as in "7:00am Walk".
            text = FormatTimeRange(event.Duration() != 0, line.start, end) + " " + text;
        }
        lines.push_back(text);
    }
    return lines;
}

std::string Between(const std::string& out, const std::string& from, const std::string& to) {
    const size_t start = out.find(from);
    if (start == std::string::npos) {
        return {};
    }
    // Searching from start skips earlier matches of to; the result includes from but not to.
    const size_t end = to.empty() ? std::string::npos : out.find(to, start);
    return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int CountLines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int count = 0;
    for (std::string shown; std::getline(in, shown);) {
        count += shown == line ? 1 : 0;
    }
    return count;
}

int PixelsOf(const QImage& image, QColor colour, QRect area) {
    if (area.isEmpty()) {
        area = image.rect();
    }
    int count = 0;
    // QRect's bottom and right are inclusive, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

}  // namespace vel::e2e
