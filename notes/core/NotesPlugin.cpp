// The notes' plug-in entry: the descriptor the host reads, and the three entries it
// names. The library's other export is the dialog procedure Confirm.
#include <velcore/MiniAppInfo.h>
#include <velcore/ResourceModule.h>

#include "core/NoteApp.h"

namespace notes {
namespace {

const char* GetIdentity() {
    return "NoteApp";
}

void ReservedEntry() {}

void CreateApp(MiniAppInfo* descriptor) {
    if (descriptor->app != nullptr) {
        return;
    }
    descriptor->resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
    descriptor->app = new NoteApp(*descriptor);
}

MiniAppInfo descriptor = {nullptr, &GetIdentity, &ReservedEntry, &CreateApp, nullptr, nullptr};

}  // namespace
}  // namespace notes

VELCORE_PLUGIN(notes::descriptor)
