/*
 * Names a family's two template folders, the data folder's before the shared one, from the current
 * host services or, where there are none, from the environment.
 */
#include "velcore/TemplateDirectories.h"

#include "velcore/runtime/HostEnvironment.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

std::vector<std::string> TemplateDirectories(std::string_view family) {
    const HostShell::Folders folders =
        HostServices::HasCurrent()
            ? HostServices::Current().Shell().Directories()
            : HostEnvironment::Options::FromEnvironment("/proc/self/exe").folders;
    const std::string tail = std::string(family) + "/templates/";
    return {folders.data + tail, folders.shared + tail};
}

}  // namespace vel
