#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <velcore/RecordData.h>
#include <velcore/TimeValue.h>

namespace tasks {

// To-do items as iCalendar VTODOs and back. SUMMARY is the text; PRIORITY 1, 5 and 9
// are High, Medium and Low (1-4, 5 and 6-9 read so); STATUS NEEDS-ACTION,
// IN-PROCESS and COMPLETED are None, In Progress and Completed, and X-VELCORE-STATUS
// tells Custom and Delegated apart (with the custom status's name beside it); DUE
// the due date, COMPLETED the date completed, X-VELCORE-ARCHIVED the date an
// archived item was archived. CANCELLED reads as None and is kept. Whatever else a
// VTODO holds (UID, DESCRIPTION, categories, alarms...) stays with the item
// (kIcalExtrasTag) and is written back.
//
// Reading goes through libical after a scan of the text's own: every line a content
// line within the limits, every BEGIN with its END, so that a hostile file is told
// in bounded time and memory and reads whole or not at all.
class ToDoIcal {
public:
    struct Limits {
        size_t maxFileBytes = size_t(64) << 20;
        size_t maxLineBytes = size_t(512) << 10;  // one line, unfolded
        size_t maxProperties = 1000;              // of one component
        size_t maxDepth = 8;                      // components within components
    };

    struct Parsed {
        // Items with their kind (2000, or 2001 archived), text, marks and dates.
        std::vector<vel::RecordData> items;
        // VTODOs whose due date lies outside 1905-2038, left out as the import of
        // exchange files leaves them.
        size_t leftOut = 0;
        // Empty when the text was read; else where and why not.
        std::string error;
    };

    static Parsed Read(std::string_view text, const Limits& limits);
    static Parsed Read(std::string_view text) { return Read(text, Limits{}); }

    // A VCALENDAR of the items, in their order. customStatus names status 2; uidSeed
    // makes the UIDs of items that came with none (with their record ids); now is
    // the DTSTAMP.
    static std::string Write(const std::vector<const vel::RecordData*>& items,
                             const std::vector<vel::RecordId>& ids, std::string_view customStatus,
                             std::string_view uidSeed, vel::TimeValue now);
};

}  // namespace tasks
