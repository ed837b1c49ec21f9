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

    // Commands to the notifier (window class "NOTIFY").
    static constexpr uint16_t kNotifierStarted = 500;  // sent once after starting it
    static constexpr uint16_t kSetAlarm = 1000;        // schedule or replace
    static constexpr uint16_t kRemoveAlarm = 1001;     // withdraw
    static constexpr uint16_t kRegisterHost = 1002;    // parameter: the host's main window
    // Commands from the notifier to the host's main window.
    static constexpr uint16_t kEditEvent = 1004;
    static constexpr uint16_t kAlarmChanged = 1005;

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
    std::string path;            // the calendar file holding the event
    std::string text;            // the event's text, or "Private"
    std::string timeText;        // the start's time of day as text ("9:30am")
    int16_t recurrenceType = 1;  // 1 for events that do not repeat
    TimeValue startOfDay = 0;    // start mod 86400
    TimeValue lead = 0;          // start - alarm time
    TimeValue firstDate = kNoLimit;
    TimeValue lastDate = kNoLimit;
    WindowMessage::BlockHandle exceptionBlock = 0;  // names a block of the same message
    uint16_t exceptionCount = 0;

    // The 396 bytes, with the fields the protocol leaves unwritten as 0. Strings are
    // cut to fit their fields with the terminator, never inside a UTF-8 sequence.
    // out must hold kSize bytes.
    void Write(std::span<uint8_t> out) const;
    std::vector<uint8_t> Bytes() const;

    // Reads and checks a record received from another program: exactly kSize bytes,
    // a known kind, the path and text (and for a set message the time text)
    // NUL-terminated within their fields and UTF-8, a path that is not empty, and
    // for a set message an alarm time and a recurrence type that can be. Nullopt,
    // with the reason in error, otherwise.
    static std::optional<AlarmRecord> Read(std::span<const uint8_t> bytes, Use use,
                                           std::string& error);

    // A message of command carrying the record as block 1, which the parameter names,
    // and, when exceptions are given, the exception block as block 2, which the
    // record names at offset 388 (count at 390). Exceptions that pass the block limit
    // are left out (offset 388 is 0), as when the old allocation failed.
    WindowMessage ToMessage(uint16_t command, std::span<const Exception> exceptions = {}) const;
    // The record the parameter of a received message names, checked as Read does, and
    // the exceptions of the block it names; nullopt with the reason in error when
    // either is missing or malformed.
    static std::optional<AlarmRecord> FromMessage(const WindowMessage& message, Use use,
                                                  std::string& error,
                                                  std::vector<Exception>* exceptions = nullptr);
};

}  // namespace vel
