#pragma once

#include <string>
#include <vector>

#include <velcore/HostDatabaseFile.h>
#include <velcore/HostExporter.h>
#include <velcore/TimeValue.h>

namespace cal {

class CalendarStore;

// The calendar's export: every one-time event, then every repeating event as one line
// per occurrence from six days before today to 370 days after it; banners are never
// written. A private event's text is written as string 5009 while private text is
// hidden, and Masked() tells that it happened.
class CalendarExporter : public vel::HostExporter {
public:
    // The first and the last day of the occurrences written, from today (a midnight).
    static vel::TimeValue WindowFirst(vel::TimeValue today);
    static vel::TimeValue WindowEnd(vel::TimeValue today);  // the first day after

    // Reads the events of store; 0 or the store's error code in Status().
    CalendarExporter(CalendarStore& store, vel::TimeValue today, std::string privateText);

    int16_t Status() const { return status_; }
    bool Masked() const { return masked_; }

    size_t RecordCount() override { return records_.size(); }
    size_t LineCount(size_t record) override;
    void SelectLine(size_t record, size_t line) override;
    std::string WriteColumn(int column) override;
    int16_t WriteText(std::string& text) override;

private:
    vel::TimeValue today_;
    std::string privateText_;
    vel::RecordList records_;
    int16_t status_ = 0;
    bool masked_ = false;
    // The record of the selected line and its start there.
    size_t dated_ = SIZE_MAX;
    std::vector<vel::TimeValue> dates_;
    vel::RecordPtr line_;
    vel::TimeValue start_ = 0;
};

}  // namespace cal
