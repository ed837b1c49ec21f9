#pragma once

// What the alarm, privacy and command tests share: a calendar open in the host of
// CalendarFixture, and a notifier window of this program that keeps what the
// calendar posts to it.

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
#include "core/NotifierLink.h"

namespace cal::test {

// A window of class "NOTIFY" in this program, standing in for velcore-notify.
class FakeNotifier {
public:
    struct Received {
        uint16_t command = 0;
        int32_t param = 0;
        std::optional<vel::AlarmRecord> record;  // for 1000 and 1001
        std::vector<vel::AlarmRecord::Exception> exceptions;
    };

    FakeNotifier() {
        window_ = vel::RegisterWindowClass(NotifierLink::kClassName, "Fake notifier",
                                           [this](vel::WindowMessage& message) {
                                               Keep(message);
                                               return 1;
                                           });
    }
    ~FakeNotifier() { vel::DestroyWindow(window_); }
    FakeNotifier(const FakeNotifier&) = delete;
    FakeNotifier& operator=(const FakeNotifier&) = delete;

    vel::WindowHandle Window() const { return window_; }
    // Delivers what has been posted here and hands it over, in order of posting.
    std::vector<Received> Take() {
        vel::PollMessages();
        return std::move(received_);
    }
    // The commands alone.
    std::vector<uint16_t> TakeCommands() {
        std::vector<uint16_t> commands;
        for (const Received& received : Take()) {
            commands.push_back(received.command);
        }
        return commands;
    }

private:
    void Keep(const vel::WindowMessage& message) {
        Received received;
        received.command = message.Command();
        received.param = message.Param();
        std::string error;
        if (message.Command() == vel::AlarmRecord::kSetAlarm) {
            received.record = vel::AlarmRecord::FromMessage(message, vel::AlarmRecord::Use::kSet,
                                                            error, &received.exceptions);
        } else if (message.Command() == vel::AlarmRecord::kRemoveAlarm) {
            received.record =
                vel::AlarmRecord::FromMessage(message, vel::AlarmRecord::Use::kRemove, error);
        }
        EXPECT_TRUE(error.empty()) << error;
        received_.push_back(std::move(received));
    }

    vel::WindowHandle window_ = 0;
    std::vector<Received> received_;
};

// The calendar application with one calendar open, no holidays, and, unless a test
// says otherwise, a notifier running. The clock stands at CalendarFixture::kNow
// (Sunday 20 December 2026, 09:00).
class AlarmFixture : public CalendarFixture {
protected:
    static constexpr vel::TimeValue kHour = 3600;
    static constexpr vel::TimeValue kMinute = 60;

    explicit AlarmFixture(bool withNotifier = true) {
        if (withNotifier) {
            notifier_.emplace();
        }
    }

    void SetUp() override {
        NotifierLink::Instance().Forget();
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
        NotifierLink::Instance().Forget();
        NotifierLink::Instance().SetProgram(NotifierLink::kProgram);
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
