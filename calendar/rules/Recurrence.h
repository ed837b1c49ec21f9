#pragma once

#include <cstdint>
#include <vector>

#include <velcore/RecordAccessor.h>
#include <velcore/TimeValue.h>

#include "rules/RuleWalker.h"

namespace cal {

// The recurrence types, as the Repeat popup (menu 1020) lists them at positions 1-11.
enum RecurrenceType : int16_t {
    kRepeatNone = 1,
    kRepeatDaily = 2,
    kRepeatWeekdays = 3,
    kRepeatMwfTth = 4,
    kRepeatWeekly = 5,
    kRepeatFortnightly = 6,
    kRepeatMonthly = 7,
    kRepeatYearly = 8,
    kRepeatNthWeekdayOfMonth = 9,
    kRepeatNthWeekdayOfYear = 10,
    kRepeatSpecial = 11,
};

// One exception entry: exactly one of the two dates is nonzero. An exclusion
// (removed, 0) takes a rule date out of the series; an addition (0, added) puts a
// date in.
struct ExceptionEntry {
    vel::TimeValue removed = 0;
    vel::TimeValue added = 0;
    friend bool operator==(const ExceptionEntry&, const ExceptionEntry&) = default;
};
using ExceptionList = std::vector<ExceptionEntry>;

class ConstEventAccessor;

// The series of one event as read from its record: its rule (type, first, last) and
// its exceptions in native order, read from the record's big-endian blobs, and the
// questions asked of them. Built on the stack for one operation, for an event the
// caller may only read; RecurrenceIterator adds the writes. On a record that is not
// a repeating event, or without a rule, it is type 1 with first and last 4294967295
// and no entries. All dates are midnights and all comparisons unsigned.
class ConstRecurrenceIterator {
public:
    explicit ConstRecurrenceIterator(const ConstEventAccessor& event);

    int16_t GetRule(vel::TimeValue& first, vel::TimeValue& last) const;
    int16_t Type() const { return rule_.Type(); }
    vel::TimeValue First() const { return rule_.First(); }
    vel::TimeValue Last() const { return rule_.Last(); }
    const ExceptionList& Exceptions() const { return exceptions_; }

    // The first rule occurrence strictly after t; 0 when there is none.
    vel::TimeValue RuleNextAfter(vel::TimeValue t) const;
    // The first occurrence strictly after t with the exceptions applied;
    // 4294967295 when there is none.
    vel::TimeValue NextAfter(vel::TimeValue t) const;
    bool IsSeriesEmpty() const;
    // The rule occurrence closest to t; the earlier on a tie.
    vel::TimeValue NearestRuleOccurrence(vel::TimeValue t) const;

    // For undo: the entries as they are.
    ExceptionList CopyExceptions() const { return exceptions_; }

protected:
    // Sorts the dates of the entries for the searches.
    void IndexEntries();
    bool IsExcluded(vel::TimeValue date) const;

    RuleWalker rule_;
    ExceptionList exceptions_;
    // The dates of the exclusions and of the additions, sorted.
    std::vector<vel::TimeValue> excluded_;
    std::vector<vel::TimeValue> added_;
};

// The working object for the series of one event, read from and written to the
// record.
class RecurrenceIterator : public ConstRecurrenceIterator {
public:
    explicit RecurrenceIterator(vel::RecordPtr event);

    // Stores the rule (first as its midnight, unless 4294967295, which keeps the
    // current first date), prunes the exceptions against the new rule keeping
    // additions in [addLow, addHigh], and sets the kind: 1002 for types above 1,
    // otherwise 1000 with both blobs removed.
    void SetRule(int16_t type, vel::TimeValue first, vel::TimeValue last, vel::TimeValue addLow,
                 vel::TimeValue addHigh);
    void ExcludeDate(vel::TimeValue t);
    void IncludeDate(vel::TimeValue t);

    // For undo: writing a saved list of entries back.
    void WriteExceptions(const ExceptionList& entries);

private:
    void WriteRule();
    // Writes the entries to the record and sorts their dates for the searches.
    void WriteEntries();
    void Prune(vel::TimeValue addLow, vel::TimeValue addHigh);

    vel::RecordAccessor event_;
};

}  // namespace cal
