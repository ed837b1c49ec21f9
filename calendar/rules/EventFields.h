#pragma once

#include <cstddef>
#include <cstdint>

#include <velcore/AlarmRecord.h>
#include <velcore/ByteOrder.h>
#include <velcore/RecordData.h>
#include <velcore/TimeValue.h>

namespace cal {

// What the views, the tools and the notifier read of an event's text: 255 bytes and
// the terminator, as much as an alarm carries.
inline constexpr size_t kTextBuffer = vel::AlarmRecord::kTextBytes;

// Record kinds of events.
inline constexpr int16_t kOneTimeEvent = 1000;
inline constexpr int16_t kBannerEvent = 1001;
inline constexpr int16_t kRepeatingEvent = 1002;

// Tags of the event fields (group 10).
inline constexpr vel::FieldTag kStartTag = 0x000A;
inline constexpr vel::FieldTag kCreationLineTag = 0x0100;
inline constexpr vel::FieldTag kAlarmTag = 0x010A;
inline constexpr vel::FieldTag kFlagsTag = 0x020A;
inline constexpr vel::FieldTag kDurationTag = 0x030A;
inline constexpr vel::FieldTag kAlarmLeadTag = 0x040A;
inline constexpr vel::FieldTag kRuleTag = 0x0A0A;
inline constexpr vel::FieldTag kExceptionsTag = 0x0C0A;
inline constexpr vel::FieldTag kBannerOffsetTag = 0x140A;
inline constexpr vel::FieldTag kBannerScaleTag = 0x150A;
inline constexpr vel::FieldTag kBannerColourTag = 0x160A;
// What an iCalendar file gave an event that has no field of its own (ATTENDEE,
// LOCATION, DESCRIPTION, URL, X- properties, parameters, further alarms): iCalendar
// content lines as text, written back when the event is exported as iCalendar.
inline constexpr vel::FieldTag kIcalKeptTag = 0x170A;
// The component of an imported event whose rule the calendar could only approximate,
// as text: a fingerprint of the event as it was imported, a line break, then the
// time zones the component names and the component itself. An export writes it back
// unchanged while the event still has that fingerprint.
inline constexpr vel::FieldTag kIcalOriginalTag = 0x180A;

// The start of an event from its stored fields; 0 when absent or malformed. For the
// key builder, which sees the record's data rather than an accessor.
inline vel::TimeValue ReadStart(const vel::RecordData& data) {
    const std::string* start = data.Find(kStartTag);
    if (start == nullptr || start->size() != 4) {
        return 0;
    }
    return vel::LoadLE32(reinterpret_cast<const uint8_t*>(start->data()));
}

}  // namespace cal
