#pragma once

#include <cstdint>

#include <velcore/TimeValue.h>

namespace cal {

// The pages a printout prints: day, week or month pages.
enum class PrintFormat : int16_t { kDay = 0, kWeek = 1, kMonth = 2 };

// The choices of the print dialog that the printouts read: the range, the format,
// the paper size (HostPrintable::PaperSize), the look's typefaces and the cutting
// guides, in this order.
struct PrintSettings {
    vel::TimeValue from = 0;
    vel::TimeValue to = 0;
    PrintFormat format = PrintFormat::kDay;
    int16_t paperSize = 3;
    int16_t lookTypefaces = 0;
    int16_t guides = 0;
};

}  // namespace cal
