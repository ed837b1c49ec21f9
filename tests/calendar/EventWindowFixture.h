#pragma once

// What the tests of the Event Window and its parts share: a calendar on its month
// window in the headless host, an Event Window opened on an event or a new one, and
// the gestures of a user in it.

#include <gtest/gtest.h>

#include <string>

#include <velcore/HostDesktop.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostPopupMenu.h>

#include "CalendarViewsFixture.h"
#include "EventFixture.h"
#include "views/EventPanel.h"
#include "views/EventWindow.h"
#include "views/TimeBar.h"

namespace cal::test {

inline constexpr vel::TimeValue kHour = vel::kSecondsPerHour;
inline constexpr vel::TimeValue kMinute = vel::kSecondsPerMinute;
inline constexpr vel::TimeValue kTuesday = 3880742400;  // 22 December 2026

class EventWindowTest : public CalendarViewsTest {
protected:
    void SetUp() override {
        CalendarViewsTest::SetUp();
        doc_ = &NewCalendar();
    }

    CalendarDocument& Doc() { return *doc_; }
    CalendarStore& Events() { return Store(*doc_); }

    // The window of event on its occurrence on date, or of a new event on date.
    EventWindow& Open(const vel::RecordPtr& event, vel::TimeValue date) {
        EventWindow* window = doc_->ShowEvent(event, date, nullptr);
        EXPECT_NE(window, nullptr);
        return *window;
    }
    EventWindow& OpenNew(vel::TimeValue date = kToday) { return Open(nullptr, date); }

    // A timed one-time event on 22 December at 9:30 for 90 minutes, with an alarm
    // switched on when asked.
    static vel::RecordPtr AddDentist(vel::HostDatabaseFile& store, vel::TimeValue lead = 0,
                                     bool alarmed = false) {
        return AddEvent(store, [&](const vel::RecordPtr& record) {
            EventAccessor event(record);
            event.InitEvent(kOneTimeEvent, kTuesday + 9 * kHour + 30 * kMinute, 0, alarmed ? 1 : 0,
                            EventAccessor::kTimedFlag);
            event.SetFieldText(vel::kTextTag, "Dentist");
            event.SetDuration(90 * kMinute);
            if (lead != 0) {
                event.SetAlarmLead(lead);
            }
        });
    }

    static vel::Point Centre(vel::Rect r) {
        return vel::Point{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // Puts the focus in a field, as a click there does.
    void Focus(EventWindow& window, EventPanel::Field field) {
        Click(window, Centre(window.Panel().FieldAt(field).Frame()));
    }
    // Replaces a field's whole text as the user types it, and applies it with Tab.
    void Enter(EventWindow& window, EventPanel::Field field, const std::string& text) {
        vel::HostEditField& edit = window.Panel().FieldAt(field);
        Focus(window, field);
        edit.SelectAll();
        Key(window, vel::HostEvent::kKeyDelete);
        Type(window, text);
        Key(window, vel::HostEvent::kKeyTab, vel::HostEvent::kCharTab);
    }
    // Chooses an item of one of the window's popups.
    void Choose(EventWindow& window, vel::HostPopupMenu& popup, int item) {
        Front().QueuePopupChoice(item);
        Click(window, Centre(popup.Frame()));
    }
    // The close box: the window stores what it holds and goes.
    void CloseBox(EventWindow& window) { EXPECT_TRUE(window.RequestClose()); }

    CalendarDocument* doc_ = nullptr;
};

}  // namespace cal::test
