#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <velcore/HostImportReader.h>
#include <velcore/HostRecord.h>
#include <velcore/ResourceModule.h>

namespace cal {

class CalendarStore;

// The calendar's import: a line becomes a one-time event (kind 1000, creation line 0,
// start 0, untimed, not private), its columns read as the exchange table gives them,
// and is committed only once the range check of imported intervals accepts it; a
// refused line leaves nothing in the store.
class CalendarImportReader : public vel::HostImportReader {
public:
    // The exchange columns, in their order.
    enum Column { kDateMDY, kDateDMY, kStartTime, kEndTime, kPrivate, kColumnCount };
    // The columns' exchange names, strings 5801-5805 of module.
    static std::vector<std::string> ColumnNames(const vel::ResourceModule* module);

    explicit CalendarImportReader(CalendarStore& store) : store_(store) {}

    void BeginRecord() override;
    void ReadText(std::string_view text) override;
    void ReadColumn(int column, std::string_view field) override;
    int16_t EndRecord() override;

private:
    CalendarStore& store_;
    vel::RecordPtr record_;
};

}  // namespace cal
