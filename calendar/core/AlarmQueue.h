#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace vel {
class HostApp;
}

namespace cal {

// The notifier's commands to the calendar, which reach the application's
// HandleCommand (slot 17) through the host's main window:
//   1004  the user pressed Edit on a ringing alarm: the event is shown
//         (ShowRecord(path, id, 1, 0), the Event Window); string 5404 when it cannot be;
//   1005  the alarm of an event changed in the notifier: the windows that show the
//         event redraw it.
// Neither is handled inside the message that brings it: each is queued with a copy of
// its AlarmRecord, and the queue is drained by command 1006, which the calendar posts
// to itself when a command finds the queue empty. A command arriving while the queue
// drains (a window opened for a 1004 may take a while) is handled by the same drain,
// in arrival order.
//
// A path from the notifier is only ever opened as a calendar: a 1004 whose path is
// not a calendar file of kind VCAL (missing, damaged, another kind, not a record
// file) is refused with string 5404 and nothing is opened; a 1005 never opens a file.
class AlarmQueue {
public:
    static constexpr int16_t kEditEvent = 1004;
    static constexpr int16_t kAlarmChanged = 1005;
    static constexpr int16_t kDrain = 1006;

    // Slot 17 for the three commands: returns 1 (and for 1004 and 1005 stores 1 into
    // handledOut when given); 0 for every other command. app shows the records and
    // the messages, and receives the posted 1006.
    int16_t HandleCommand(vel::HostApp& app, int16_t command, std::span<const uint8_t> data,
                          int32_t* handledOut);

    // Commands waiting; the one being handled counts until it is done.
    size_t Size() const { return entries_.size(); }
    bool IsDraining() const { return draining_; }

private:
    struct Entry {
        int16_t command = 0;
        std::vector<uint8_t> record;  // the AlarmRecord and its long form as they arrived
    };

    void Drain(vel::HostApp& app);
    static void Edit(vel::HostApp& app, const Entry& entry);
    static void Changed(vel::HostApp& app, const Entry& entry);

    std::deque<Entry> entries_;
    bool draining_ = false;
};

}  // namespace cal
