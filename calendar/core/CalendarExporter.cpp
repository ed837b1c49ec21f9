/*
 * Turns the calendar's one-time and repeating events into lines of columns and text for export.
 * The constructor collects the records; for each one LineCount gives the number of lines,
 * SelectLine picks a line, and WriteColumn and WriteText then write it from line_ and start_. A
 * series yields a line for each occurrence in a limited span around today, while a one-time event
 * yields one line whatever its date.
 */
#include "core/CalendarExporter.h"

#include <algorithm>

#include <velcore/ExchangeText.h>

#include "core/CalendarImportReader.h"
#include "core/CalendarStore.h"
#include "core/Privacy.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

constexpr vel::TimeValue kWindowBefore = 604800;     // today - 604800 < date
constexpr vel::TimeValue kWindowLength = 32659200;  // date < today - 604800 + this

}  // namespace

vel::TimeValue CalendarExporter::WindowFirst(vel::TimeValue today) {
    // The lower bound itself is excluded, so the first whole day is 6 days before today; the end,
    // also excluded, is 7 days back plus 378, or 371 days ahead.
    return today - kWindowBefore + vel::kSecondsPerDay;
}

vel::TimeValue CalendarExporter::WindowEnd(vel::TimeValue today) {
    return today - kWindowBefore + kWindowLength;
}

CalendarExporter::CalendarExporter(CalendarStore& store, vel::TimeValue today,
                                   std::string privateText)
    : today_(today), privateText_(std::move(privateText)) {
    vel::RecordList all;
    status_ = store.QueryAll(all);
    // Index 1 orders by kind: the one-time events, the banners, the repeating events.
    std::copy_if(all.begin(), all.end(), std::back_inserter(records_), [](const vel::RecordPtr& r) {
        const int16_t kind = r->Data().Kind();
        return kind == kOneTimeEvent || kind == kRepeatingEvent;
    });
}

size_t CalendarExporter::LineCount(size_t record) {
    const vel::RecordPtr& event = records_[record];
    if (event->Data().Kind() != kRepeatingEvent) {
        return 1;
    }
    // The dates are kept for one series at a time, so SelectLine must follow LineCount for the
    // same record. A daily series gives 377 dates, from 6 days back to 370 ahead; one with no date
    // in the span gives 0 lines.
    dated_ = record;
    dates_.clear();
    const ConstEventAccessor fields{vel::ConstRecordAccessor(event.get())};
    const ConstRecurrenceIterator series(fields);
    const vel::TimeValue end = WindowEnd(today_);
    for (vel::TimeValue date = series.NextAfter(today_ - kWindowBefore); date < end;
         date = series.NextAfter(date)) {
        dates_.push_back(date);
    }
    return dates_.size();
}

void CalendarExporter::SelectLine(size_t record, size_t line) {
    const vel::RecordPtr& event = records_[record];
    const ConstEventAccessor fields{vel::ConstRecordAccessor(event.get())};
    line_ = event;
    start_ = fields.Start();
    // Without matching dates the line keeps the series' own start. Otherwise a series starting at
    // 09:30 gets 09:30 on the occurrence's date.
    if (event->Data().Kind() == kRepeatingEvent && dated_ == record && line < dates_.size()) {
        // The occurrence: its date with the series' time of day when timed.
        start_ = fields.IsTimed() ? dates_[line] + vel::TimeOfDay(start_) : dates_[line];
    }
}

std::string CalendarExporter::WriteColumn(int column) {
    const ConstEventAccessor event{vel::ConstRecordAccessor(line_.get())};
    switch (column) {
        case CalendarImportReader::kDateMDY:
            return vel::WriteDateMDY(start_);
        case CalendarImportReader::kDateDMY:
            return vel::WriteDateDMY(start_);
        case CalendarImportReader::kStartTime:
            return event.IsTimed() ? vel::WriteTime(start_) : vel::WriteEmpty();
        case CalendarImportReader::kEndTime:
            return event.IsTimed() ? vel::WriteTime(start_ + event.Duration()) : vel::WriteEmpty();
        case CalendarImportReader::kPrivate:
            return event.IsPrivate() ? vel::WriteString("1") : vel::WriteEmpty();
        default:
            return vel::WriteEmpty();
    }
}

int16_t CalendarExporter::WriteText(std::string& text) {
    const ConstEventAccessor event{vel::ConstRecordAccessor(line_.get())};
    if (IsMasked(event)) {
        // Stays set for the rest of the export, so that one note can cover however many texts were
        // replaced.
        masked_ = true;
        text = privateText_;
        return 0;
    }
    text = event.GetRecordText();
    return 0;
}

}  // namespace cal
