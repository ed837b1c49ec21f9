#include "rules/Recurrence.h"

#include <algorithm>
#include <cstdlib>

#include <velcore/Diagnostics.h>

#include "rules/EventAccessor.h"

namespace cal {

namespace {

// Longer than any gap between two occurrences of a rule (a year and a week), so that
// a rule that has not ended has an occurrence within this distance before any date.
constexpr vel::TimeValue kLongestGap = 400 * vel::kSecondsPerDay;

// The entry's date and whether it adds it. An entry that names a removed date is an
// exclusion even when (wrongly) it names an added date too.
struct Classified {
    vel::TimeValue date;
    bool addition;
};

Classified Classify(const ExceptionEntry& entry) {
    if (entry.removed != 0) {
        return {entry.removed, false};
    }
    return {entry.added, entry.added != 0};
}

bool Contains(const std::vector<vel::TimeValue>& sorted, vel::TimeValue date) {
    return std::binary_search(sorted.begin(), sorted.end(), date);
}

}  // namespace

ConstRecurrenceIterator::ConstRecurrenceIterator(const ConstEventAccessor& event) {
    StoredRule stored;
    if (event.Kind() != kRepeatingEvent || !event.ReadRule(stored)) {
        return;
    }
    // A first date is a midnight; one written otherwise is read as its date, so
    // that its occurrences still fall on dates.
    rule_ = RuleWalker(stored.type, vel::Midnight(stored.first), stored.last);
    event.ReadExceptions(exceptions_);
    IndexEntries();
}

RecurrenceIterator::RecurrenceIterator(vel::RecordPtr event)
    : ConstRecurrenceIterator(ConstEventAccessor(event.get())), event_(std::move(event)) {}

int16_t ConstRecurrenceIterator::GetRule(vel::TimeValue& first, vel::TimeValue& last) const {
    first = First();
    last = Last();
    return Type();
}

void RecurrenceIterator::SetRule(int16_t type, vel::TimeValue first, vel::TimeValue last,
                                 vel::TimeValue addLow, vel::TimeValue addHigh) {
    const vel::TimeValue newFirst = first == vel::kNoLimit ? First() : vel::Midnight(first);
    rule_ = RuleWalker(type, newFirst, last);
    WriteRule();
    Prune(addLow, addHigh);
    if (type > kRepeatNone) {
        event_.SetFieldShort(vel::kKindTag, kRepeatingEvent);
        return;
    }
    event_.SetFieldShort(vel::kKindTag, kOneTimeEvent);
    EventAccessor(event_.RecordRef()).RemoveRecurrence();
    // What the record now reads as: no rule and no entries.
    rule_ = RuleWalker();
    exceptions_.clear();
    IndexEntries();
}

vel::TimeValue ConstRecurrenceIterator::RuleNextAfter(vel::TimeValue t) const {
    return rule_.NextAfter(t);
}

vel::TimeValue ConstRecurrenceIterator::NextAfter(vel::TimeValue t) const {
    vel::TimeValue next = rule_.NextAfter(t);
    // Each step is later than the one before, and there are no more excluded dates
    // than entries, so this ends.
    while (next != 0 && IsExcluded(vel::Midnight(next))) {
        next = rule_.NextAfter(next);
    }
    const auto addition = std::upper_bound(added_.begin(), added_.end(), t);
    const vel::TimeValue added = addition == added_.end() ? vel::kNoLimit : *addition;
    if (next != 0 && added >= next) {
        return next;
    }
    return added;
}

bool ConstRecurrenceIterator::IsSeriesEmpty() const {
    vel::TimeValue start = First();
    if (!added_.empty() && added_.front() < start) {
        start = added_.front();
    }
    // A start at 0 has nothing before it to search from; nothing can occur at 0.
    const vel::TimeValue next = NextAfter(start == 0 ? 0 : start - 1);
    return next == 0 || next == vel::kNoLimit;
}

void RecurrenceIterator::ExcludeDate(vel::TimeValue t) {
    const vel::TimeValue date = vel::Midnight(t);
    if (date == 0) {
        return;  // no date: an entry of 0 would be neither kind
    }
    // An added date goes by removing its addition (every copy of it, so that the
    // date really is gone).
    const size_t removed = std::erase_if(exceptions_, [date](const ExceptionEntry& entry) {
        const Classified classified = Classify(entry);
        return classified.addition && classified.date == date;
    });
    if (removed == 0) {
        if (IsExcluded(date)) {
            return;
        }
        exceptions_.push_back({date, 0});
    }
    WriteEntries();
}

void RecurrenceIterator::IncludeDate(vel::TimeValue t) {
    const vel::TimeValue date = vel::Midnight(t);
    if (date == 0 || NextAfter(date - 1) == date) {
        return;
    }
    if (rule_.Generates(date) && IsExcluded(date)) {
        std::erase_if(exceptions_, [date](const ExceptionEntry& entry) {
            const Classified classified = Classify(entry);
            return !classified.addition && classified.date == date;
        });
    } else {
        exceptions_.push_back({0, date});
    }
    WriteEntries();
}

vel::TimeValue ConstRecurrenceIterator::NearestRuleOccurrence(vel::TimeValue t) const {
    const vel::TimeValue first = First();
    // The last rule occurrence at or before t; the first date itself when there is
    // none after it (or it lies after t).
    vel::TimeValue previous = first;
    if (t >= first) {
        // Start the walk close to t rather than at the first date: a rule that goes
        // on has an occurrence within the longest gap before any date it reaches.
        const vel::TimeValue target = std::min(t, Last());
        if (target >= first && target - first > kLongestGap) {
            const vel::TimeValue near = rule_.NextAfter(target - kLongestGap);
            if (near != 0 && near <= t) {
                previous = near;
            }
        }
        for (vel::TimeValue next = rule_.NextAfter(previous); next != 0 && next <= t;
             next = rule_.NextAfter(previous)) {
            previous = next;
        }
    }
    const vel::TimeValue next = rule_.NextAfter(previous);
    if (next == 0) {
        return previous;
    }
    const int64_t toPrevious = std::llabs(int64_t(t) - int64_t(previous));
    const int64_t toNext = std::llabs(int64_t(next) - int64_t(t));
    return toPrevious <= toNext ? previous : next;
}

void RecurrenceIterator::WriteExceptions(const ExceptionList& entries) {
    exceptions_ = entries;
    WriteEntries();
}

void RecurrenceIterator::WriteRule() {
    EventAccessor(event_.RecordRef()).WriteRule({Type(), First(), Last()});
}

void RecurrenceIterator::WriteEntries() {
    EventAccessor(event_.RecordRef()).WriteExceptions(exceptions_);
    IndexEntries();
}

void ConstRecurrenceIterator::IndexEntries() {
    excluded_.clear();
    added_.clear();
    for (const ExceptionEntry& entry : exceptions_) {
        const Classified classified = Classify(entry);
        if (classified.date == 0) {
            continue;
        }
        (classified.addition ? added_ : excluded_).push_back(classified.date);
    }
    std::sort(excluded_.begin(), excluded_.end());
    std::sort(added_.begin(), added_.end());
}

void RecurrenceIterator::Prune(vel::TimeValue addLow, vel::TimeValue addHigh) {
    const bool keepAny = addLow != 0 || addHigh != 0;
    const auto survives = [&](const ExceptionEntry& entry) {
        if (entry.removed == 0 && entry.added == 0) {
            vel::DebugPrintf("Unknown exception kind! = %ld, %ld", long(entry.removed),
                             long(entry.added));
        }
        const Classified classified = Classify(entry);
        if (!keepAny) {
            return false;
        }
        if (classified.addition) {
            return addLow <= classified.date && classified.date <= addHigh &&
                   !rule_.Generates(classified.date);
        }
        // An exclusion, or an entry of two zeros treated as one (which no rule
        // generates, so it goes).
        return First() <= classified.date && classified.date <= Last() &&
               rule_.Generates(classified.date);
    };
    // Scans from the last entry to the first until one deletes nothing; each scan
    // decides first and then compacts, so that a long list costs linear time.
    std::vector<uint8_t> keep;
    for (bool deleted = true; deleted && !exceptions_.empty();) {
        keep.assign(exceptions_.size(), 1);
        deleted = false;
        for (size_t i = exceptions_.size(); i-- > 0;) {
            if (!survives(exceptions_[i])) {
                keep[i] = 0;
                deleted = true;
            }
        }
        size_t kept = 0;
        for (size_t i = 0; i < exceptions_.size(); ++i) {
            if (keep[i] != 0) {
                exceptions_[kept++] = exceptions_[i];
            }
        }
        exceptions_.resize(kept);
    }
    WriteEntries();
}

bool ConstRecurrenceIterator::IsExcluded(vel::TimeValue date) const {
    return Contains(excluded_, date);
}

}  // namespace cal
