#pragma once

#include <string>
#include <utility>

#include <velcore/AlarmRecord.h>
#include <velcore/HostRecord.h>
#include <velcore/Messaging.h>

namespace cal {

// The calendar's side of the alarm notifier, the program velcore-notify whose window
// class is "NOTIFY": finding it (or starting it), telling it where the host's main
// window is (command 1002), and handing it the alarm of an event (set message 1000)
// or withdrawing one (remove message 1001). The notifier's answers come back as
// commands 1004 and 1005 through the application's HandleCommand (AlarmQueue).
// Nothing here waits for an answer; a notifier that is missing never stops the
// calendar.
//
// One link per plug-in (Instance()). The window handle it keeps is checked before
// every use and found again when the notifier has gone.
class NotifierLink {
public:
    static constexpr const char* kClassName = "NOTIFY";
    static constexpr const char* kProgram = "NOTIFY.EXE";
    // The notifier's schedule in the data folder: while it exists, the notifier has
    // alarms to ring.
    static constexpr const char* kScheduleFile = "notifier/alarms.dat";

    static NotifierLink& Instance();

    // Called from the application's constructor: finds the running notifier and
    // posts it the host's main window (1002). A notifier that is not running is
    // started here only when it keeps a schedule, so that alarms set in an earlier
    // session ring again without the calendar starting a program for a user who has
    // never set one; otherwise it is started with the first alarm handed over.
    void Connect();
    // Called from the application's destructor. Does nothing: the notifier goes on
    // ringing while the calendar is closed.
    void Disconnect();

    // The notifier's window, started when none runs; 0 when there is none. A start
    // that fails shows string 5405 through the application's ShowMessage(5400, 5).
    // The link never starts a program while the host's clock is pinned (tests and
    // scripted runs): the notifier rings on the system's clock, and such a run must
    // not leave a program behind; a notifier that runs is still used then.
    vel::WindowHandle FindNotifier();

    // Posts the set message for the event, with its alarm field as the ring time and,
    // for a repeating event, its exceptions. An event without a record id is
    // committed first, so that the notifier gets the id the event keeps. False when
    // nothing was sent (no notifier, no store, a path too long for the record).
    bool PostSet(const vel::RecordPtr& event);
    // Posts the remove message for the event. An event without a record id was never
    // handed over, so nothing is sent for it.
    bool PostRemove(const vel::RecordPtr& event);

    // The records of the two messages, as PostSet and PostRemove fill them. The set
    // record carries string 5009 "Private" for a private event, whatever the display
    // of private text.
    static vel::AlarmRecord SetRecord(const vel::RecordPtr& event);
    static vel::AlarmRecord RemoveRecord(const vel::RecordPtr& event);

    // The handle kept now; 0 when no notifier has been found.
    vel::WindowHandle Handle() const { return window_; }
    // The command line that starts the notifier ("NOTIFY.EXE" until changed; its
    // other words are the program's arguments); an empty one never starts it.
    void SetProgram(std::string commandLine) { program_ = std::move(commandLine); }
    const std::string& Program() const { return program_; }
    // Forgets the window found, so that the next use looks again.
    void Forget() { window_ = 0; }

private:
    NotifierLink() = default;

    vel::WindowHandle Find(bool mayStart);
    vel::WindowHandle Start();
    void Register();

    vel::WindowHandle window_ = 0;
    std::string program_ = kProgram;
};

}  // namespace cal
