/*
 * Fetches the host's strings by id from the shell's module.
 */
#include "views/HostTexts.h"

#include "velcore/HostShell.h"
#include "velcore/ResourceModule.h"

namespace vel::views {

std::string HostText(int id) {
    return LoadResString(TheShell().Module(), id);
}

}  // namespace vel::views
