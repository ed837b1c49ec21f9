#pragma once

#include <cstdint>

#include <velcore/RecordAccessor.h>
#include <velcore/TimeValue.h>

#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {

// Banner colour: three 16-bit components.
struct Colour {
    uint16_t red = 65535;
    uint16_t green = 65535;
    uint16_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// The recurrence rule as a repeating event stores it (10 bytes, big-endian).
struct StoredRule {
    int16_t type = kRepeatNone;
    vel::TimeValue first = vel::kNoLimit;
    vel::TimeValue last = vel::kNoLimit;
    friend bool operator==(const StoredRule&, const StoredRule&) = default;
};

// Where a banner bar sat in its day box when it was placed.
struct BannerPlacement {
    int16_t offset = 0;  // pixels from the top of the day box
    int16_t scale = 0;   // the day box's height then
    friend bool operator==(const BannerPlacement&, const BannerPlacement&) = default;
};

// The event fields of a calendar record, read and written through the host's
// accessor. Absent fields read as their absent values; the three blobs (rule,
// exceptions, colour) are big-endian in the record and native here, and a blob of
// the wrong length reads as absent.
class EventAccessor : public vel::RecordAccessor {
public:
    static constexpr uint32_t kTimedFlag = 0x1;
    static constexpr uint32_t kPrivateFlag = 0x2;

    using vel::RecordAccessor::RecordAccessor;

    int16_t Kind() const { return GetRecordKind(); }
    vel::TimeValue Start() const;
    void SetStart(vel::TimeValue start);
    vel::TimeValue Alarm() const;
    void SetAlarm(vel::TimeValue alarm);
    uint32_t Flags() const;
    bool IsTimed() const;
    void SetTimed(bool timed);
    bool IsPrivate() const;
    void SetPrivate(bool isPrivate);
    vel::TimeValue Duration() const;
    bool HasDuration() const;
    void SetDuration(vel::TimeValue duration);
    vel::TimeValue AlarmLead() const;
    void SetAlarmLead(vel::TimeValue lead);
    vel::TimeValue End() const { return Start() + Duration(); }

    // Sets kind, start, creation line, alarm and flags, in this order.
    void InitEvent(int16_t kind, vel::TimeValue start, uint32_t creationLine, vel::TimeValue alarm,
                   uint32_t flags);

    BannerPlacement Placement() const;
    void SetPlacement(BannerPlacement placement);
    Colour BannerColour() const;
    void SetBannerColour(Colour colour);
    // Kind 1001, start, duration, then the placement.
    void MakeBanner(vel::TimeValue start, vel::TimeValue duration, BannerPlacement placement);

    // The defaults of an event the user creates: kind 1000 at start (a midnight, or
    // a date and time), flags 0, the alarm switched on (1) when alarmedEvents is on,
    // and an alarm lead of alarmTimeBefore minutes when that is positive and the
    // record has none yet. The two values are the preferences "Alarmed Events" and
    // "Alarm Time Before Events".
    void InitNewEvent(vel::TimeValue start, uint32_t creationLine, bool alarmedEvents,
                      int alarmTimeBefore);

    // The recurrence blobs. Reading gives false (and leaves out empty for the
    // exceptions) when the field is absent or of the wrong length. Writing an empty
    // exception list removes the field.
    bool ReadRule(StoredRule& out) const;
    void WriteRule(const StoredRule& rule);
    bool ReadExceptions(ExceptionList& out) const;
    void WriteExceptions(const ExceptionList& entries);
    // Removes the rule and the exceptions, as an event that stops repeating.
    void RemoveRecurrence();
};

// Whether the event occurs on date (a midnight): a one-time event when its start is
// that day, a banner when its bar touches the day, a repeating event when its
// series has an occurrence on it.
bool OccursOn(const vel::RecordPtr& event, vel::TimeValue date);

}  // namespace cal
