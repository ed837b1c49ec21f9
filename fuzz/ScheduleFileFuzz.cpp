// libFuzzer entry for the notifier's schedule file. A file is read, or refused with a
// reason; one that reads writes back to bytes that read the same schedule, and those
// bytes are stable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "notifier/core/AlarmSchedule.h"
#include "notifier/core/ScheduleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vel::fuzz::Expect;
    using vel::notify::AlarmSchedule;
    using vel::notify::ScheduleFile;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    AlarmSchedule schedule;
    std::string error;
    if (!ScheduleFile::Decode(bytes, schedule, error)) {
        Expect(!error.empty(), "schedule", "a refused file says why");
        return 0;
    }
    const std::string written = ScheduleFile::Encode(schedule);
    AlarmSchedule again;
    Expect(ScheduleFile::Decode(written, again, error), "schedule",
           "a schedule written reads back");
    Expect(ScheduleFile::Encode(again) == written, "schedule", "writing is stable");
    return 0;
}
