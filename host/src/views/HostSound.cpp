/*
 * Plays a sound from a module through the front end, or beeps when no sound data is loaded.
 */
#include "velcore/HostSound.h"

#include "velcore/FrontEnd.h"

namespace vel {

void Beep() {
    TheFrontEnd().Beep();
}

void PlayModuleSound(const ResourceModule* module, std::string_view name) {
    const ResourceBytes wave = LoadModuleSound(module, name);
    if (wave.empty()) {
        Beep();
        return;
    }
    TheFrontEnd().PlaySound(wave);
}

}  // namespace vel
