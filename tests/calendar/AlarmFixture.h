#pragma once

// What the alarm, privacy and command tests share: a calendar open in the host of
// CalendarFixture, and a notifier window of this program (FakeNotifier).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <velcore/AlarmRecord.h>
#include <velcore/Clock.h>
#include <velcore/Messaging.h>
#include <velcore/WindowMessage.h>

#include "CalendarFixture.h"
#include "EventFixture.h"
#include "FakeNotifier.h"
#include "core/NotifierLink.h"

namespace cal::test {

// The calendar application with one calendar open, no holidays, and, unless a test
// says otherwise, a notifier running. The clock stands at CalendarFixture::kNow
// (Sunday 20 December 2026, 09:00).
class AlarmFixture : public CalendarFixture {
protected:
    static constexpr vel::TimeValue kHour = vel::kSecondsPerHour;
    static constexpr vel::TimeValue kMinute = vel::kSecondsPerMinute;

    explicit AlarmFixture(bool withNotifier = true) {
        if (withNotifier) {
            notifier_.emplace();
        }
    }

    void SetUp() override {
        CalendarFixture::SetUp();
        App().SetUseHolidayFile(0);
        path_ = DataPath("Alarms.CL");
        ASSERT_EQ(App().NewDocument(path_, 0), 0);
        ASSERT_NE(Document(path_), nullptr);
        if (notifier_) {
            atStart_ = notifier_->Take();
        }
        Dialogs().ClearHistory();
    }
    void TearDown() override {
        CalendarFixture::TearDown();
    }

    CalendarStore& Store() { return *Document(path_)->Events(); }
    FakeNotifier& Notifier() { return *notifier_; }
    const std::string& Path() const { return path_; }

    // A timed one-time event at start, with an alarm lead, committed.
    vel::RecordPtr Timed(vel::TimeValue start, vel::TimeValue lead = 0,
                         const std::string& text = "Dentist", uint32_t flags = 0) {
        vel::RecordPtr event = AddOneTime(Store(), start, text, flags | EventAccessor::kTimedFlag);
        EventAccessor(event).SetAlarmLead(lead);
        Store().CommitRecord(*event);
        return event;
    }
    // A daily series from first at timeOfDay, committed.
    vel::RecordPtr Daily(vel::TimeValue first, vel::TimeValue timeOfDay, vel::TimeValue lead = 0,
                         const std::string& text = "Standup", vel::TimeValue last = vel::kNoLimit) {
        vel::RecordPtr series = AddSeries(Store(), kRepeatDaily, first + timeOfDay, last, text);
        EventAccessor(series).SetAlarmLead(lead);
        Store().CommitRecord(*series);
        return series;
    }
    // The texts of the messages and notes shown, in order.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const vel::ScriptedDialogs::Shown& shown : Dialogs().History()) {
            texts.push_back(shown.kind + ": " + shown.text);
        }
        return texts;
    }

    std::optional<FakeNotifier> notifier_;
    // What the notifier heard while the application was made.
    std::vector<FakeNotifier::Received> atStart_;
    std::string path_;
};

}  // namespace cal::test
