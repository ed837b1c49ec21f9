// The to-do list's plug-in entry: the descriptor the host reads, and the three
// entries it names.
#include <velcore/MiniAppInfo.h>
#include <velcore/ResourceModule.h>

#include "core/ToDoApp.h"

namespace tasks {
namespace {

const char* GetIdentity() {
    return "ToDoApp";
}

void ReservedEntry() {}

void CreateApp(MiniAppInfo* descriptor) {
    if (descriptor->app != nullptr) {
        return;
    }
    descriptor->resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
    descriptor->app = new ToDoApp(*descriptor);
}

MiniAppInfo descriptor = {nullptr, &GetIdentity, &ReservedEntry, &CreateApp, nullptr, nullptr};

}  // namespace
}  // namespace tasks

VELCORE_PLUGIN(tasks::descriptor)
