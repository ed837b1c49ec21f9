#pragma once

// What the calendar's end-to-end tests share: the calendar file of a Home read with
// the calendar's own classes, and the pieces of a run's output and screenshots.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

#include <velcore/TimeValue.h>

#include "VelcoreRun.h"

namespace vel::e2e {

#define EXPECT_RAN(run)                                                                 \
    do {                                                                                \
        EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err; \
    } while (0)

// Midnight of a date written as the host reads dates ("2026-12-20").
TimeValue Date(const char* text);

// The default calendar that the first launch makes in the home.
std::string CalendarFile(const Home& home);

// The lines of a date as the calendar lists them: time range (none when untimed) and
// text.
std::vector<std::string> LinesOn(const Home& home, TimeValue date);

// What a run printed from one of its "echo" lines to the next (or to the end).
std::string Between(const std::string& out, const std::string& from, const std::string& to);

// How many lines of text are exactly line.
int CountLines(const std::string& text, const std::string& line);

// How many pixels of the area (the whole image when empty) have the colour.
int PixelsOf(const QImage& image, QColor colour, QRect area = QRect());

}  // namespace vel::e2e
