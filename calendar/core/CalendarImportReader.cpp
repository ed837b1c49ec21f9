/*
 * Turns each imported line into a one-time event. BeginRecord makes a fresh record, ReadText and
 * ReadColumn fill it, and EndRecord checks its interval and then commits or drops it. The columns
 * build on each other: a date keeps the time of day, a start time keeps the date, and an end time
 * is stored as a duration from the start read before it, so the column order matters.
 */
#include "core/CalendarImportReader.h"

#include <velcore/ExchangeText.h>
#include <velcore/TimeConstants.h>
#include <velcore/TimeValue.h>

#include "core/CalendarStore.h"
#include "rules/DateRules.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {
namespace {

constexpr int kColumnNameBase = 5800;

}  // namespace

std::vector<std::string> CalendarImportReader::ColumnNames(const vel::ResourceModule* module) {
    std::vector<std::string> names;
    for (int column = 0; column < kColumnCount; ++column) {
        names.push_back(vel::LoadResString(module, kColumnNameBase, column + 1));
    }
    return names;
}

void CalendarImportReader::BeginRecord() {
    record_ = store_.NewRecord();
    EventAccessor(record_).InitEvent(kOneTimeEvent, 0, 0, 0, 0);
}

void CalendarImportReader::ReadText(std::string_view text) {
    // Longer text is cut to kTextBuffer - 1 characters, not refused.
    EventAccessor(record_).SetFieldText(vel::kTextTag, text.substr(0, kTextBuffer - 1));
}

void CalendarImportReader::ReadColumn(int column, std::string_view field) {
    EventAccessor event(record_);
    const vel::TimeValue start = event.Start();
    switch (column) {
        case kDateMDY:
        case kDateDMY:
            // A field that yields 0 is no date and leaves the start as it was.
            if (const vel::TimeValue date = column == kDateMDY ? vel::ReadDateMDY(field)
                                                                : vel::ReadDateDMY(field);
                date != 0) {
                event.SetStart(date + vel::TimeOfDay(start));
            }
            break;
        case kStartTime:
            if (const auto time = vel::ReadTimeOfDay(field)) {
                event.SetStart(vel::Midnight(start) + *time);
                event.SetTimed(true);
            }
            break;
        case kEndTime:
            // The start is complete here: the host reads the columns in this order.
            if (const auto time = vel::ReadTimeOfDay(field)) {
                // A start at 09:00 (32400) and an end of 10:30 (37800) give a duration of 5400
                // seconds.
                event.SetDuration(*time - vel::TimeOfDay(start));
            }
            break;
        case kPrivate:
            event.SetPrivate(vel::ReadFirstChar(field) == '1');
            break;
        default:
            break;
    }
}

int16_t CalendarImportReader::EndRecord() {
    // Moving the record out leaves the reader without one, so a refused record is dropped on
    // return.
    vel::RecordPtr record = std::move(record_);
    EventAccessor event(record);
    vel::TimeValue start = event.Start();
    vel::TimeValue duration = event.Duration();
    // An untimed event without an end takes its whole day, so a day's event of
    // 31 December 1904 is moved into the valid dates rather than refused; it keeps no
    // duration.
    const bool wholeDay = !event.IsTimed() && duration == 0;
    if (wholeDay) {
        duration = vel::kSecondsPerDay;
    }
    if (CheckImportInterval(start, duration) == IntervalCheck::kRejected) {
        return 0;
    }
    event.SetStart(start);
    // The day's length lent to an untimed event for the check is not stored, and a zero is written
    // only over an existing duration.
    if (!wholeDay && (duration != 0 || event.HasDuration())) {
        event.SetDuration(duration);
    }
    store_.CommitRecord(*record);
    return 1;
}

}  // namespace cal
