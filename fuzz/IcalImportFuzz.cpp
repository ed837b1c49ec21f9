// libFuzzer entry for the calendar's iCalendar import (see fuzz/README.md): any input
// is read into a calendar, inside a transaction that is then cancelled, without a
// crash or a sanitizer's report; what a sound file gave is written out and read back
// to as many events.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <velcore/Clock.h>

#include "core/CalendarStore.h"
#include "ical/IcalReader.h"
#include "ical/IcalWriter.h"

namespace {

cal::CalendarStore& Store() {
    static cal::CalendarStore* store = [] {
        // A folder of this process's own: a file left by an earlier run is not ours.
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/ical-fuzz-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) {
            std::abort();
        }
        auto* made = new cal::CalendarStore(folder + "/fuzz.CL");
        if (made->StoreCreate() != 0 || made->OpenDatabaseFile() != 0) {
            std::abort();
        }
        vel::SetTimeZone("Europe/Paris");
        vel::PinClock(3880602000u);  // 20 December 2026, 09:00
        return made;
    }();
    return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cal::CalendarStore& store = Store();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (store.BeginUpdate() != 0) {
        std::abort();
    }
    cal::IcalReader reader(store, 3880569600u);
    const cal::IcalImportOutcome read = reader.ReadText(text);
    if (read.status == 0 && read.accepted > 0) {
        cal::IcalWriter writer(store, 3880602000u, "Private", false);
        const std::string written = writer.WriteText();
        store.CancelUpdate();
        if (store.BeginUpdate() != 0) {
            std::abort();
        }
        cal::IcalReader again(store, 3880569600u);
        const cal::IcalImportOutcome back = again.ReadText(written);
        if (back.status != 0 || back.accepted != read.accepted) {
            std::fprintf(stderr, "read %zu events, wrote them, read back %zu (status %d: %s) of:\n%s\n",
                         read.accepted, back.accepted, int(back.status), back.info.c_str(), written.c_str());
            std::abort();
        }
    }
    store.CancelUpdate();
    return 0;
}
