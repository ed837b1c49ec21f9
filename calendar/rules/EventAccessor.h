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

// The event fields of a calendar record as they are read, over the host's read-only
// accessor (ConstEventAccessor) or its read-write one (EventAccessor). Absent fields
// read as their absent values; the three blobs (rule, exceptions, colour) are
// big-endian in the record and native here, and a blob of the wrong length reads as
// absent.
template <class Fields>
class EventReader : public Fields {
public:
    static constexpr uint32_t kTimedFlag = 0x1;
    static constexpr uint32_t kPrivateFlag = 0x2;

    using Fields::Fields;

    int16_t Kind() const { return this->GetRecordKind(); }
    vel::TimeValue Start() const;
    vel::TimeValue Alarm() const;
    uint32_t Flags() const;
    bool IsTimed() const;
    bool IsPrivate() const;
    vel::TimeValue Duration() const;
    bool HasDuration() const;
    vel::TimeValue AlarmLead() const;
    vel::TimeValue End() const { return Start() + Duration(); }
    BannerPlacement Placement() const;
    Colour BannerColour() const;

    // The recurrence blobs: false (and out left empty for the exceptions) when the
    // field is absent or of the wrong length.
    bool ReadRule(StoredRule& out) const;
    bool ReadExceptions(ExceptionList& out) const;
};

extern template class EventReader<vel::ConstRecordAccessor>;
extern template class EventReader<vel::RecordAccessor>;

// The event fields of a record the caller holds read-only. Any accessor of a record
// reads as one, so a function that only reads an event takes this.
class ConstEventAccessor : public EventReader<vel::ConstRecordAccessor> {
public:
    using EventReader::EventReader;
    // Implicit on purpose: an EventAccessor is passed where only reads are wanted.
    ConstEventAccessor(const vel::ConstRecordAccessor& fields) : EventReader(fields.Record()) {}
};

// The event fields of a calendar record, read and written through the host's
// accessor.
class EventAccessor : public EventReader<vel::RecordAccessor> {
public:
    using EventReader::EventReader;

    void SetStart(vel::TimeValue start);
    void SetAlarm(vel::TimeValue alarm);
    void SetTimed(bool timed);
    void SetPrivate(bool isPrivate);
    void SetDuration(vel::TimeValue duration);
    void SetAlarmLead(vel::TimeValue lead);

    // Sets kind, start, creation line, alarm and flags, in this order.
    void InitEvent(int16_t kind, vel::TimeValue start, uint32_t creationLine, vel::TimeValue alarm,
                   uint32_t flags);

    void SetPlacement(BannerPlacement placement);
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

    // Writing an empty exception list removes the field.
    void WriteRule(const StoredRule& rule);
    void WriteExceptions(const ExceptionList& entries);
    // Removes the rule and the exceptions, as an event that stops repeating.
    void RemoveRecurrence();
};

// Whether the event occurs on date (a midnight): a one-time event when its start is
// that day, a banner when its bar touches the day, a repeating event when its
// series has an occurrence on it.
bool OccursOn(const vel::RecordPtr& event, vel::TimeValue date);

}  // namespace cal
