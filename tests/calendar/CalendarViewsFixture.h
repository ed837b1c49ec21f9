#pragma once

// What the tests of the calendar's windows share: a calendar opened on its month
// window in a headless host, events made in it, and the gestures of a user on the
// windows (presses, keys, drags) through the headless front end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <velcore/testing/HeadlessFrontEnd.h>
#include <velcore/testing/HeadlessPort.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostEditField.h>
#include <velcore/HostMenus.h>
#include <velcore/runtime/HostTimers.h>
#include <velcore/RectMath.h>

#include "CalendarFixture.h"
#include "core/CalendarIds.h"
#include "rules/EventFields.h"
#include "views/DayBody.h"
#include "views/DayCell.h"
#include "views/DayWindow.h"
#include "views/EventEntry.h"
#include "views/MonthGrid.h"
#include "views/MonthWindow.h"

namespace cal::test {

class CalendarViewsTest : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        App().SetUseHolidayFile(0);
    }

    vel::HeadlessFrontEnd& Front() { return static_cast<vel::HeadlessFrontEnd&>(host_.Front()); }

    // A new calendar file, open on its month window (of today's month).
    CalendarDocument& NewCalendar(const std::string& name = "Views.CL") {
        const std::string path = DataPath(name);
        EXPECT_EQ(App().NewDocument(path, 0), 0);
        return *Document(path);
    }
    static MonthWindow& MonthOf(CalendarDocument& doc) {
        return static_cast<MonthWindow&>(*doc.FindWindow(kMonthWindow));
    }
    static CalendarStore& Store(CalendarDocument& doc) { return *doc.Events(); }

    // The cell of a date in the month window; the date must be in its grid.
    static DayCell& CellOf(MonthWindow& month, vel::TimeValue date) {
        DayCell* cell = month.Grid().CellOfDate(date);
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
    // The texts of a cell's lines, in their order.
    static std::vector<std::string> Lines(const DayCell& cell) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < cell.Count(); ++i) {
            if (const auto* line = dynamic_cast<const EventEntry*>(cell.At(i))) {
                texts.push_back(line->Text());
            } else {
                texts.push_back("banner " + EventAccessor(cell.At(i)->Record()).GetRecordText());
            }
        }
        return texts;
    }
    // A point in the text of line index of a cell, and one in its icon column.
    static vel::Point TextOf(const DayCell& cell, size_t index) {
        const vel::Rect line = cell.At(index)->Frame();
        return vel::Point{int16_t(line.left + 30), int16_t(line.top + 3)};
    }
    static vel::Point IconsOf(const DayCell& cell, size_t index) {
        const vel::Rect line = cell.At(index)->Frame();
        return vel::Point{int16_t(line.left + 3), int16_t(line.top + 3)};
    }
    // A point of a cell below its lines.
    static vel::Point EmptyPartOf(const DayCell& cell) {
        const vel::Rect area = cell.LinesArea();
        return vel::Point{int16_t(area.left + 20), int16_t(area.bottom - 2)};
    }

    void Click(vel::HostView& view, vel::Point at, uint16_t modifiers = 0) {
        Front().Click(view.Key(), at, modifiers);
    }
    void Type(vel::HostView& view, const std::string& text) { Front().Type(view.Key(), text); }
    void Key(vel::HostView& view, uint16_t keyCode, uint32_t character = 0) {
        Front().PressKey(view.Key(), keyCode, character);
    }
    // Presses at from (which starts the drag of the line there) and drops at to.
    bool Drag(vel::HostView& from, vel::Point at, vel::HostView& to, vel::Point drop,
              uint16_t modifiers = 0) {
        Front().Press(from.Key(), at);
        EXPECT_TRUE(Front().DragStarted());
        Front().DragTo(to.Key(), drop, modifiers);
        const bool taken = Front().Drop(to.Key(), drop, modifiers);
        Front().Release(from.Key(), drop);
        return taken;
    }
    // The window's drawing, recorded.
    void Render(vel::HostView& view, vel::HeadlessPort& port) { Front().Render(view.Key(), port); }
    static bool Bound(uint16_t menu, int position) {
        return vel::TheMenus().IsMenuItemBound(menu, position);
    }
    // Moves the pinned clock on and runs what fell due (timers, the change of date).
    static void Wait(int64_t seconds) {
        vel::AdvanceClock(seconds);
        vel::TheTimers().RunDue();
    }

    static vel::RecordPtr AddTimed(vel::HostDatabaseFile& store, vel::TimeValue start,
                                   const std::string& text, vel::TimeValue duration = 0) {
        return AddEvent(store, [&](const vel::RecordPtr& record) {
            EventAccessor event(record);
            event.InitEvent(kOneTimeEvent, start, 0, 0, EventAccessor::kTimedFlag);
            event.SetFieldText(vel::kTextTag, text);
            if (duration != 0) {
                event.SetDuration(duration);
            }
        });
    }
    static vel::RecordPtr AddBanner(vel::HostDatabaseFile& store, vel::TimeValue start,
                                    vel::TimeValue duration, const std::string& text,
                                    BannerPlacement placement = {}) {
        return AddEvent(store, [&](const vel::RecordPtr& record) {
            EventAccessor event(record);
            event.MakeBanner(start, duration, placement);
            event.SetFieldText(vel::kTextTag, text);
        });
    }
};

}  // namespace cal::test
