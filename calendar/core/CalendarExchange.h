#pragma once

namespace cal {

class CalendarDocument;

// The calendar's File > Synchronize..., Import... and Export...: the host's workflows
// with the calendar's texts, its exchange columns, its import reader and exporter.
class CalendarExchange {
public:
    static void Synchronize(CalendarDocument& doc);
    static void Import(CalendarDocument& doc);
    static void Export(CalendarDocument& doc);
};

}  // namespace cal
