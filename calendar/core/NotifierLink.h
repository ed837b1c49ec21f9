#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <velcore/AlarmRecord.h>
#include <velcore/HostRecord.h>
#include <velcore/Messaging.h>

namespace vel {
class HostTimer;
}

namespace cal {

// The calendar's side of the alarm notifier, the program velcore-notify whose window
// class is "NOTIFY": finding it (or starting it), telling it where the host's main
// window is (command 1002), and handing it the alarm of an event (set message 1000)
// or withdrawing one (remove message 1001). The notifier's commands come back as
// 1004 and 1005 through the application's HandleCommand (AlarmQueue).
//
// A set or remove message is sent, not posted: the notifier answers whether it took
// it, so that the calendar marks an alarm only once it is with the notifier. Nothing
// here waits for the notifier to start: while it starts, messages wait here and go
// when its window appears; the answers then reach the settle function.
//
// The calendar's application owns the one link (CalendarApp::Notifier()). The window
// handle it keeps is checked before every use and found again when the notifier has
// gone.
class NotifierLink {
public:
    static constexpr const char* kClassName = "NOTIFY";
    static constexpr const char* kProgram = "NOTIFY.EXE";
    // How long a started notifier may take to make its window, and how long a running
    // one may take to answer.
    static constexpr int kStartWaitMs = 10000;
    static constexpr int kAnswerWaitMs = 2000;
    // How often the link looks for the window of a notifier it started.
    static constexpr int kStartPollMs = 25;

    // What became of a message for the notifier.
    enum class Outcome {
        kTaken,       // the notifier has it
        kWaiting,     // the notifier is starting; the message goes when it is there
        kRefused,     // the notifier refused it (answer says why)
        kNoNotifier,  // no notifier runs, and none could be started
    };
    struct Handed {
        Outcome outcome = Outcome::kNoNotifier;
        int32_t answer = 0;  // the notifier's answer (AlarmRecord::kTaken, kRefused...)
        bool told = false;   // the user has been told already (a start that failed)
    };
    // Told of a message that waited for the notifier, once its fate is known.
    using Settle =
        std::function<void(const vel::AlarmRecord& record, uint16_t command, const Handed& handed)>;

    NotifierLink();
    ~NotifierLink();
    NotifierLink(const NotifierLink&) = delete;
    NotifierLink& operator=(const NotifierLink&) = delete;

    // Called from the application's constructor: finds the running notifier and
    // posts it the host's main window (1002), or starts it, as the calendar keeps its
    // notifier running while it runs.
    void Connect();
    // Called from the application's destructor: messages still waiting are dropped
    // (their events keep their alarms as they were). The notifier goes on ringing.
    void Disconnect();

    // The notifier's window; 0 when none runs (one is then started, unless it is
    // starting already). A start that fails shows string 5405 through the
    // application's ShowMessage(5400, 5). The link never starts a program while the
    // host's clock is pinned (tests and scripted runs): the notifier rings on the
    // system's clock, and such a run must not leave a program behind; a notifier that
    // runs is still used then.
    vel::WindowHandle FindNotifier();

    // Sends the set message for the event, ringing at ringAt, with, for a repeating
    // event, its exceptions. An event without a record id is committed first, so that
    // the notifier gets the id the event keeps.
    Handed SendSet(const vel::RecordPtr& event, vel::TimeValue ringAt);
    // Sends the remove message for the event. An event without a record id was never
    // handed over: nothing is sent for it (kTaken).
    Handed SendRemove(const vel::RecordPtr& event);

    // The records of the two messages, as SendSet and SendRemove fill them. The set
    // record carries string 5009 "Private" for a private event, whatever the display
    // of private text; every text is valid UTF-8.
    static vel::AlarmRecord SetRecord(const vel::RecordPtr& event, vel::TimeValue ringAt);
    static vel::AlarmRecord RemoveRecord(const vel::RecordPtr& event);

    // The handle kept now; 0 when no notifier has been found.
    vel::WindowHandle Handle() const { return window_; }
    // True while a started notifier has not made its window yet.
    bool IsStarting() const { return startedAt_ != 0; }
    size_t WaitingCount() const { return waiting_.size(); }
    // The command line that starts the notifier: the environment's VELCORE_NOTIFIER
    // when it is set, else "NOTIFY.EXE"; its other words are the program's
    // arguments. An empty one never starts it.
    static std::string DefaultProgram();
    void SetProgram(std::string commandLine) { program_ = std::move(commandLine); }
    const std::string& Program() const { return program_; }
    void SetSettle(Settle settle) { settle_ = std::move(settle); }
    // Forgets the window found and what waits for a start, so that the next use looks
    // again.
    void Forget();
    // Looks for the window of the notifier that is starting, and sends what waits
    // once it is there (the link's timer does it every kStartPollMs).
    void LookForStarted();

private:
    struct Waiting {
        uint16_t command = 0;
        vel::AlarmRecord record;
        std::vector<vel::AlarmRecord::Exception> exceptions;
    };

    vel::WindowHandle Find(bool mayStart);
    bool Start();
    void Register();
    Handed Send(uint16_t command, vel::AlarmRecord record,
                std::vector<vel::AlarmRecord::Exception> exceptions);
    void StartFailed();

    vel::WindowHandle window_ = 0;
    std::string program_ = DefaultProgram();
    uint64_t startedAt_ = 0;  // GetMilliseconds of a start not yet seen through
    uint64_t failedStarts_ = 0;
    std::vector<Waiting> waiting_;
    std::unique_ptr<vel::HostTimer> watch_;
    Settle settle_;
};

}  // namespace cal
