// The calendar's plug-in entry: the descriptor the host reads, and the three entries
// it names.
#include <velcore/MiniAppInfo.h>
#include <velcore/ResourceModule.h>

#include "core/CalendarApp.h"

namespace cal {
namespace {

const char* GetIdentity() {
    return "CalendarApp";
}

void ReservedEntry() {}

void CreateApp(MiniAppInfo* descriptor) {
    if (descriptor->app != nullptr) {
        return;
    }
    descriptor->resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
    descriptor->app = new CalendarApp(*descriptor);
}

MiniAppInfo descriptor = {nullptr, &GetIdentity, &ReservedEntry, &CreateApp, nullptr, nullptr};

}  // namespace
}  // namespace cal

VELCORE_PLUGIN(cal::descriptor)
