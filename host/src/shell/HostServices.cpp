/*
 * Holds the one host environment that the rest of the host reaches through Current; only LoadedApp
 * copes with there being none.
 */
#include "velcore/runtime/HostServices.h"

#include <cassert>

#include "velcore/HostApp.h"
#include "velcore/HostShell.h"

namespace vel {
namespace {

HostServices* current = nullptr;

}  // namespace

HostServices& HostServices::Current() {
    assert(current != nullptr && "no host environment");
    return *current;
}

bool HostServices::HasCurrent() {
    return current != nullptr;
}

void HostServices::SetCurrent(HostServices* services) {
    // Changing from one environment to another takes a call with null in between.
    assert((services == nullptr || current == nullptr) && "one host environment at a time");
    current = services;
}

HostApp* LoadedApp(ModuleInstance instance) {
    return current != nullptr ? current->Shell().AppOf(instance) : nullptr;
}

}  // namespace vel
