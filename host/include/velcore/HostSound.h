#pragma once

#include <string_view>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

// The host's warning beep.
VEL_EXPORT void Beep();
// Plays the module's sound resource ("XSND", named) through the front end; a
// missing sound beeps instead. Returns at once; silent and harmless without an
// audio device.
VEL_EXPORT void PlayModuleSound(const ResourceModule* module, std::string_view name);

}  // namespace vel
