#include "velcore/runtime/HostServices.h"

#include <cassert>

namespace vel {
namespace {

HostServices* current = nullptr;

}  // namespace

HostServices& HostServices::Current() {
    assert(current != nullptr && "no host environment");
    return *current;
}

void HostServices::SetCurrent(HostServices* services) {
    current = services;
}

}  // namespace vel
