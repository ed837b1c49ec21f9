#pragma once

#include <cstddef>
#include <cstdint>

#include "velcore/Export.h"

namespace vel {

// The resources of one binary, compiled from its resource script and embedded in it.
// This is the "module instance" that a plug-in hands to OpenModuleResources.
struct ModuleImage {
    const char* name;          // the deliverable's name, e.g. "DATEBOOK"
    const uint8_t* data;       // the compiled resource container
    size_t size;
};

using ModuleInstance = const ModuleImage*;

// Defined in every binary that carries resources, by the source the resource
// compiler generates; hidden, so each plug-in reaches its own.
VEL_LOCAL ModuleInstance ThisModule();

}  // namespace vel
