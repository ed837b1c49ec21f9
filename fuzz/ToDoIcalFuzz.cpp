// libFuzzer entry for the VTODO reader (see fuzz/README.md): whatever it reads as
// items, written and read again gives the same items; whatever it refuses, it refuses
// with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/ToDoIds.h"
#include "ical/ToDoIcal.h"

namespace {

std::string WriteAll(const std::vector<vel::RecordData>& items) {
    std::vector<const vel::RecordData*> pointers;
    std::vector<vel::RecordId> ids;
    for (const vel::RecordData& item : items) {
        pointers.push_back(&item);
        ids.push_back(vel::RecordId(ids.size() + 1));
    }
    return tasks::ToDoIcal::Write(pointers, ids, "Custom", "fuzz", 3880000000u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tasks::ToDoIcal::Parsed parsed =
        tasks::ToDoIcal::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.error.empty()) {
        if (!parsed.items.empty()) {
            std::abort();  // half read
        }
        return 0;
    }
    const std::string written = WriteAll(parsed.items);
    const tasks::ToDoIcal::Parsed again = tasks::ToDoIcal::Read(written);
    if (!again.error.empty() || again.items.size() != parsed.items.size()) {
        std::abort();
    }
    if (WriteAll(again.items) != written) {
        std::abort();
    }
    return 0;
}
