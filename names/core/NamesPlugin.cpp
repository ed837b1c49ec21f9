// The names' plug-in entry: the descriptor the host reads, and the three entries it
// names.
#include <velcore/MiniAppInfo.h>
#include <velcore/ResourceModule.h>

#include "core/RoloApp.h"

namespace names {
namespace {

const char* GetIdentity() {
    return "RoloApp";
}

void ReservedEntry() {}

void CreateApp(MiniAppInfo* descriptor) {
    if (descriptor->app != nullptr) {
        return;
    }
    descriptor->resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
    descriptor->app = new RoloApp(*descriptor);
}

MiniAppInfo descriptor = {nullptr, &GetIdentity, &ReservedEntry, &CreateApp, nullptr, nullptr};

}  // namespace
}  // namespace names

VELCORE_PLUGIN(names::descriptor)
