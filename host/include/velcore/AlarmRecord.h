#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/RecordData.h"
#include "velcore/TimeValue.h"
#include "velcore/WindowMessage.h"

namespace vel {

// The record in which the calendar hands an event's alarm to the alarm notifier and
// the notifier hands it back: 396 bytes, little-endian, strings NUL-terminated within
// their fields. The layout and the command numbers are frozen; both programs rely on
// them byte for byte.
//
// A path or a text longer than its field travels whole in the record's long form,
// which follows it: in a message, a block of its own after the record's and the
// exceptions' (the record names it nowhere; it is known by its first bytes, "VXTN");
// in the host's command data and in the notifier's schedule, right after the 396
// bytes. It holds the path's length (32-bit) and bytes, then the text's. Where the
// path does not fit its field, the field is empty: a path cut short would name
// another file.
struct VEL_EXPORT AlarmRecord {
    static constexpr size_t kSize = 396;

    // Field offsets and widths.
    static constexpr size_t kKindOffset = 0;
    static constexpr size_t kAlarmTimeOffset = 2;
    static constexpr size_t kRecordIdOffset = 6;
    static constexpr size_t kPathOffset = 10;
    static constexpr size_t kPathBytes = 80;
    static constexpr size_t kTextOffset = 90;
    static constexpr size_t kTextBytes = 256;
    static constexpr size_t kTimeTextOffset = 346;
    static constexpr size_t kTimeTextBytes = 20;
    static constexpr size_t kRecurrenceTypeOffset = 370;
    static constexpr size_t kStartOfDayOffset = 372;
    static constexpr size_t kLeadOffset = 376;
    static constexpr size_t kFirstDateOffset = 380;
    static constexpr size_t kLastDateOffset = 384;
    static constexpr size_t kExceptionBlockOffset = 388;
    static constexpr size_t kExceptionCountOffset = 390;
    // An exception entry in the exception block: removed date, added date (32-bit each).
    static constexpr size_t kExceptionBytes = 8;
    // The long form: the longest path a file system gives, and the most of a text
    // the notifier shows.
    static constexpr size_t kMaxPathBytes = 4096;
    static constexpr size_t kMaxTextBytes = 4096;

    // Commands to the notifier (window class "NOTIFY").
    static constexpr uint16_t kNotifierStarted = 500;  // sent once after starting it
    static constexpr uint16_t kSetAlarm = 1000;        // schedule or replace
    static constexpr uint16_t kRemoveAlarm = 1001;     // withdraw
    static constexpr uint16_t kRegisterHost = 1002;    // parameter: the host's main window
    // Commands from the notifier to the host's main window.
    static constexpr uint16_t kEditEvent = 1004;
    static constexpr uint16_t kAlarmChanged = 1005;
    // The notifier's answers to a set or remove message that was sent (not posted).
    static constexpr int32_t kTaken = 1;
    static constexpr int32_t kRefusedMalformed = -1;    // the message does not read
    static constexpr int32_t kRefusedNotCalendar = -2;  // the path names no calendar file
    static constexpr int32_t kRefusedFull = -3;         // the schedule would pass its limit
    static constexpr int32_t kRefusedUnsaved = -4;      // the schedule could not be saved
    static constexpr int32_t kRefusedOnRequest = -5;    // the notifier was told to refuse

    // Which message the record is for: a remove message leaves the start, lead and
    // time text unwritten, and carries no exceptions.
    enum class Use { kSet, kRemove };

    struct Exception {
        TimeValue removed = 0;
        TimeValue added = 0;
        friend bool operator==(const Exception&, const Exception&) = default;
    };

    int16_t kind = 0;         // 1000 one-time, 1001 banner, 1002 repeating
    TimeValue alarmTime = 0;  // when to ring (0 in a remove message)
    RecordId recordId = 0;
    std::string path;            // the calendar file holding the event, whole
    std::string text;            // the event's text, or "Private", whole (at most
                                 // kMaxTextBytes)
    std::string timeText;        // the start's time of day as text ("9:30am")
    int16_t recurrenceType = 1;  // 1 for events that do not repeat
    TimeValue startOfDay = 0;    // start mod 86400
    TimeValue lead = 0;          // start - alarm time
    TimeValue firstDate = kNoLimit;
    TimeValue lastDate = kNoLimit;
    WindowMessage::BlockHandle exceptionBlock = 0;  // names a block of the same message
    uint16_t exceptionCount = 0;

    // The 396 bytes, with the fields the protocol leaves unwritten as 0. Strings are
    // cut to fit their fields with the terminator, never inside a UTF-8 sequence; a
    // path that does not fit leaves its field empty. out must hold kSize bytes.
    void Write(std::span<uint8_t> out) const;
    std::vector<uint8_t> Bytes() const;
    // The long form of the path and the text.
    std::vector<uint8_t> LongForm() const;

    // Reads and checks a record received from another program: exactly kSize bytes,
    // a known kind, the path and text (and for a set message the time text)
    // NUL-terminated within their fields and UTF-8, and for a set message an alarm
    // time and a recurrence type that can be. Nullopt, with the reason in error,
    // otherwise. The path may be empty here: its long form may follow.
    static std::optional<AlarmRecord> Read(std::span<const uint8_t> bytes, Use use,
                                           std::string& error);
    // Takes the path and the text from a long form; false, with the reason in error,
    // when bytes are not one (or hold more than its limits, or other than UTF-8).
    bool TakeLongForm(std::span<const uint8_t> bytes, std::string& error);
    static bool IsLongForm(std::span<const uint8_t> bytes);
    // A record that can be used has a path; false with the reason otherwise.
    bool HasPath(std::string& error) const;
    // The record of the host's command data: the 396 bytes, then the message's other
    // blocks, each after its 32-bit length (see HostApp::HandleCommand), among them
    // the long form when there is one.
    static std::optional<AlarmRecord> FromCommandData(std::span<const uint8_t> data, Use use,
                                                      std::string& error);

    // A message of command carrying the record as block 1, which the parameter names,
    // when exceptions are given the exception block as block 2, which the record
    // names at offset 388 (count at 390), and last the long form. Exceptions that
    // pass the block limit are left out (offset 388 is 0), as when the old allocation
    // failed.
    WindowMessage ToMessage(uint16_t command, std::span<const Exception> exceptions = {}) const;
    // The record the parameter of a received message names, checked as Read does, with
    // the path and text of its long form when the message has one, and the exceptions
    // of the block it names; nullopt with the reason in error when any is missing or
    // malformed, or when the record ends up without a path.
    static std::optional<AlarmRecord> FromMessage(const WindowMessage& message, Use use,
                                                  std::string& error,
                                                  std::vector<Exception>* exceptions = nullptr);
};

}  // namespace vel
