/*
 * Reads and writes the event fields of a calendar record and decides whether an event falls on a
 * given day. Numbers go through the host accessor's long and short fields, while the rule, the
 * exceptions and the banner colour are packed by hand as big-endian bytes. Each blob's reader and
 * writer must therefore agree on offsets and length, and a reader checks the length before it
 * loads a byte. The setters change the record field by field, and OccursOn picks its test by the
 * record's kind.
 */
#include "rules/EventAccessor.h"

#include <string>
#include <string_view>

#include <velcore/ByteOrder.h>
#include <velcore/TimeConstants.h>

namespace cal {

namespace {

// Sizes of the stored layouts: a rule is a 2-byte type and two 4-byte dates, an exception entry
// two 4-byte dates, a colour three 2-byte components.
constexpr size_t kRuleBytes = 10;
constexpr size_t kEntryBytes = 8;
constexpr size_t kColourBytes = 6;

const uint8_t* Bytes(const std::string& field) {
    return reinterpret_cast<const uint8_t*>(field.data());
}

// Borrows the bytes, so the view is good only while the buffer lives. The size is passed along
// because the data may contain zero bytes.
std::string_view View(const uint8_t* bytes, size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

// Null both for a missing record and for a missing field, so the readers need one test for either.
const std::string* Blob(const vel::HostRecord* record, vel::FieldTag tag) {
    return record != nullptr ? record->Data().Find(tag) : nullptr;
}

}  // namespace

// The this-> here and in the other readers is required: the accessor's methods come from a base
// that depends on the template parameter. ReadStart in EventFields.h reads this same field
// directly from the record data.
template <class Fields>
vel::TimeValue EventReader<Fields>::Start() const {
    return this->GetFieldLong(kStartTag);
}

void EventAccessor::SetStart(vel::TimeValue start) {
    SetFieldLong(kStartTag, start);
}

template <class Fields>
vel::TimeValue EventReader<Fields>::Alarm() const {
    return this->GetFieldLong(kAlarmTag);
}

void EventAccessor::SetAlarm(vel::TimeValue alarm) {
    SetFieldLong(kAlarmTag, alarm);
}

template <class Fields>
uint32_t EventReader<Fields>::Flags() const {
    return this->GetFieldLong(kFlagsTag);
}

template <class Fields>
bool EventReader<Fields>::IsTimed() const {
    return (Flags() & kTimedFlag) != 0;
}

// Rewrites the whole flags field with one bit changed, so the other flags survive: from 0x2,
// switching timed on stores 0x3.
void EventAccessor::SetTimed(bool timed) {
    const uint32_t flags = Flags();
    SetFieldLong(kFlagsTag, timed ? flags | kTimedFlag : flags & ~kTimedFlag);
}

template <class Fields>
bool EventReader<Fields>::IsPrivate() const {
    return (Flags() & kPrivateFlag) != 0;
}

void EventAccessor::SetPrivate(bool isPrivate) {
    const uint32_t flags = Flags();
    SetFieldLong(kFlagsTag, isPrivate ? flags | kPrivateFlag : flags & ~kPrivateFlag);
}

template <class Fields>
vel::TimeValue EventReader<Fields>::Duration() const {
    return this->GetFieldLong(kDurationTag);
}

// Asks for the field itself, so a stored duration of 0 still counts as one.
template <class Fields>
bool EventReader<Fields>::HasDuration() const {
    return this->HasField(kDurationTag);
}

void EventAccessor::SetDuration(vel::TimeValue duration) {
    SetFieldLong(kDurationTag, duration);
}

template <class Fields>
vel::TimeValue EventReader<Fields>::AlarmLead() const {
    return this->GetFieldLong(kAlarmLeadTag);
}

void EventAccessor::SetAlarmLead(vel::TimeValue lead) {
    SetFieldLong(kAlarmLeadTag, lead);
}

// Replaces the flags as a whole, timed and private bits included. Duration, alarm lead, rule and
// exceptions are not touched, so a record used before keeps them.
void EventAccessor::InitEvent(int16_t kind, vel::TimeValue start, uint32_t creationLine,
                              vel::TimeValue alarm, uint32_t flags) {
    SetFieldShort(vel::kKindTag, kind);
    SetStart(start);
    SetFieldLong(kCreationLineTag, creationLine);
    SetAlarm(alarm);
    SetFieldLong(kFlagsTag, flags);
}

template <class Fields>
BannerPlacement EventReader<Fields>::Placement() const {
    return {this->GetFieldShort(kBannerOffsetTag), this->GetFieldShort(kBannerScaleTag)};
}

void EventAccessor::SetPlacement(BannerPlacement placement) {
    SetFieldShort(kBannerOffsetTag, placement.offset);
    SetFieldShort(kBannerScaleTag, placement.scale);
}

template <class Fields>
Colour EventReader<Fields>::BannerColour() const {
    const std::string* field = Blob(this->Record(), kBannerColourTag);
    if (field == nullptr || field->size() != kColourBytes) {
        return Colour{};
    }
    const uint8_t* bytes = Bytes(*field);
    return {vel::LoadBE16(bytes), vel::LoadBE16(bytes + 2), vel::LoadBE16(bytes + 4)};
}

void EventAccessor::SetBannerColour(Colour colour) {
    uint8_t bytes[kColourBytes];
    vel::StoreBE16(bytes, colour.red);
    vel::StoreBE16(bytes + 2, colour.green);
    vel::StoreBE16(bytes + 4, colour.blue);
    SetFieldBytes(kBannerColourTag, View(bytes, sizeof bytes));
}

// Leaves the creation line, alarm, flags and colour as they are.
void EventAccessor::MakeBanner(vel::TimeValue start, vel::TimeValue duration,
                               BannerPlacement placement) {
    SetFieldShort(vel::kKindTag, kBannerEvent);
    SetStart(start);
    SetDuration(duration);
    SetPlacement(placement);
}

void EventAccessor::InitNewEvent(vel::TimeValue start, uint32_t creationLine, bool alarmedEvents,
                                 int alarmTimeBefore) {
    InitEvent(kOneTimeEvent, start, creationLine, alarmedEvents ? 1 : 0, 0);
    // A negative preference is no lead at all rather than a lead of decades.
    if (alarmTimeBefore > 0 && AlarmLead() == 0) {
        // The preference is in minutes, the field in seconds: 15 becomes 900.
        SetAlarmLead(vel::TimeValue(alarmTimeBefore) * vel::kSecondsPerMinute);
    }
}

// On false, out keeps what the caller put in it. The cast to int16_t restores the sign of a type
// that was stored as unsigned.
template <class Fields>
bool EventReader<Fields>::ReadRule(StoredRule& out) const {
    const std::string* field = Blob(this->Record(), kRuleTag);
    if (field == nullptr || field->size() != kRuleBytes) {
        return false;
    }
    const uint8_t* bytes = Bytes(*field);
    out.type = int16_t(vel::LoadBE16(bytes));
    out.first = vel::LoadBE32(bytes + 2);
    out.last = vel::LoadBE32(bytes + 6);
    return true;
}

void EventAccessor::WriteRule(const StoredRule& rule) {
    uint8_t bytes[kRuleBytes];
    vel::StoreBE16(bytes, uint16_t(rule.type));
    vel::StoreBE32(bytes + 2, rule.first);
    vel::StoreBE32(bytes + 6, rule.last);
    SetFieldBytes(kRuleTag, View(bytes, sizeof bytes));
}

// Takes whole entries only: 24 bytes give three, while 20 leave a remainder of 4 and are refused.
// A field of no bytes passes and gives an empty list with true.
template <class Fields>
bool EventReader<Fields>::ReadExceptions(ExceptionList& out) const {
    out.clear();
    const std::string* field = Blob(this->Record(), kExceptionsTag);
    if (field == nullptr || field->size() % kEntryBytes != 0) {
        return false;
    }
    const uint8_t* bytes = Bytes(*field);
    const size_t count = field->size() / kEntryBytes;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        out[i].removed = vel::LoadBE32(bytes + i * kEntryBytes);
        out[i].added = vel::LoadBE32(bytes + i * kEntryBytes + 4);
    }
    return true;
}

void EventAccessor::WriteExceptions(const ExceptionList& entries) {
    if (entries.empty()) {
        RemoveField(kExceptionsTag);
        return;
    }
    std::string bytes(entries.size() * kEntryBytes, '\0');
    uint8_t* out = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t i = 0; i < entries.size(); ++i) {
        vel::StoreBE32(out + i * kEntryBytes, entries[i].removed);
        vel::StoreBE32(out + i * kEntryBytes + 4, entries[i].added);
    }
    SetFieldBytes(kExceptionsTag, bytes);
}

// Does not change the kind; the caller sets that, as RecurrenceIterator::SetRule does just before
// calling this.
void EventAccessor::RemoveRecurrence() {
    RemoveField(kRuleTag);
    RemoveField(kExceptionsTag);
}

bool OccursOn(const vel::RecordPtr& event, vel::TimeValue date) {
    const EventAccessor fields(event);
    // In 64 bits, so that the day of the largest midnight does not wrap.
    const uint64_t lastSecond = uint64_t(date) + (vel::kSecondsPerDay - 1);
    switch (fields.Kind()) {
        case kOneTimeEvent: {
            const vel::TimeValue start = fields.Start();
            return date <= start && start <= lastSecond;
        }
        case kBannerEvent: {
            // A bar whose end would pass the largest time value reaches every date
            // after its start rather than wrapping round to the first ones.
            const uint64_t start = fields.Start();
            // The end counts as part of the bar: one that starts a day before date and lasts 86400
            // seconds ends exactly at date and still touches it.
            return start + fields.Duration() >= date && start <= lastSecond;
        }
        case kRepeatingEvent:
            // NextAfter looks strictly after its argument, so the search starts one second before
            // date. For a date of 0 that subtraction would wrap to the largest time value, hence
            // the test first.
            return date != 0 && RecurrenceIterator(event).NextAfter(date - 1) == date;
        default:
            return false;
    }
}

// The header declares these two instantiations extern, so the member bodies above are generated
// here and for these accessors only. They have to follow the definitions; a reader over another
// accessor type would not link without a line of its own.
template class EventReader<vel::ConstRecordAccessor>;
template class EventReader<vel::RecordAccessor>;

}  // namespace cal
