#pragma once

#include <cstdint>

#include "velcore/Colour.h"
#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostFont.h"
#include "velcore/HostListBox.h"

namespace vel {

class HostPort;

// The current look of the windows: fonts, colours, margins and the marks the views
// draw. The host has one good default look (Liberation Sans, which the front end
// draws for "Application", "APPLICATION" and "Arial"); SetLook replaces it and tells
// every window (HostView::LookChanged).
struct VEL_EXPORT HostLook {
    // Text and background colours of list lines and bars (the "entry style").
    struct Style {
        Colour text = kBlack;
        Colour back = kWhite;
        friend bool operator==(const Style&, const Style&) = default;
    };
    // Where a month cell shows its day number.
    enum class Placement : uint8_t {
        kTopLeft,
        kTopCentre,
        kTopRight,
        kMiddleLeft,
        kMiddleCentre,
        kMiddleRight,
        kBottomLeft,
        kBottomCentre,
        kBottomRight
    };
    // One cell of a grid: its outer box and the list area inside it.
    struct GridCell {
        Rect outer;
        Rect inner;
    };

    // ---- Fonts ----
    HostFont applicationFont{"Application", 9, 0};
    HostFont entryFont{"Application", 9, 0};
    HostFont headerFont{"Application", 9, 0};
    HostFont titleFont{"Application", 12, HostFont::kBold};
    HostFont dayNumberFont{"Application", 18, HostFont::kBold};
    HostFont weekdayFont{"Application", 9, HostFont::kBold};
    // The look's font size, the floor of the day-number and weekday sizes.
    int16_t fontSize = 9;

    // ---- Colours ----
    Style entryStyle{kBlack, kWhite};
    Style bannerStyle{kBlack, Colour{52428, 52428, 65535}};
    Style headerStyle{kBlack, Colour{59110, 59110, 59110}};
    Colour windowColour = kWhite;
    Colour listColour = kWhite;
    Colour gridLineColour = kLightGrey;
    Colour selectionColour = kBlack;                         // the frame of a selected line or cell
    Colour dimmedColour = kGrey;                             // the dimmed text style
    Colour monthNumberColour = Colour{26214, 26214, 26214};  // the first colour
    Colour otherNumberColour = kLightGrey;                   // the second colour
    // The month's large day numbers, drawn behind the events: faint enough that the
    // lines over them read clearly.
    Colour monthNumberBackColour = Colour{55512, 57568, 60652};
    Colour otherNumberBackColour = Colour{61423, 61423, 61423};
    Colour todayColour = kRed;

    // ---- Layout ----
    HostListBox::Margins listMargins{2, 2, 2, 1};
    bool showsGridLines = true;
    bool framedHeader = false;
    HostListBox::Margins frameInsets{4, 4, 4, 4};
    Placement dayNumberPlacement = Placement::kBottomRight;
    int16_t dayNumberPercent = 100;
    // 0: sizes as measured; 1: never below fontSize; 2: always fontSize.
    int16_t dayNumberMode = 0;

    // The grid of rows x columns cells filling body, for cell (row, column): the
    // surplus pixels go to the last rows and columns; inner is outer less one pixel
    // of grid line and the list margins.
    GridCell Grid(Rect body, int rows, int columns, int row, int column) const;
    // The today mark over a month cell and under today's weekday name.
    void DrawTodayMark(HostPort& port, Rect cell) const;
    void DrawTodayColumnMark(HostPort& port, Rect column) const;
    // The frame of a framed header.
    void DrawHeaderFrame(HostPort& port, Rect header) const;
};

VEL_EXPORT const HostLook& TheLook();
VEL_EXPORT void SetLook(const HostLook& look);

}  // namespace vel
