#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"

namespace vel {

// The folders a plug-in's print templates are looked for in, each ending in "/", the
// user's own first: <data>/<family>/templates/ ($XDG_DATA_HOME/velcore/...), then the
// installed set <shared>/<family>/templates/. They are the running host's folders, or,
// in a program without a host (the command lines), the ones the host would take from
// the environment and the program's place.
VEL_EXPORT std::vector<std::string> TemplateDirectories(std::string_view family);

}  // namespace vel
