#pragma once

// The calendar files of a benchmark run, each made once in the run folder and shared
// by the benchmarks that only read it.
#include <string>

namespace bench {

inline constexpr int kTenThousand = 10000;
inline constexpr int kHundredThousand = 100000;
inline constexpr int kMillion = 1000000;

// The history calendar (LargeCalendar.h) of that many events.
std::string HistoryCalendar(int events);
// A calendar without events.
std::string EmptyCalendar();
// "10k", "100k", "1M": how the benchmarks name a size.
std::string SizeName(int events);

}  // namespace bench
