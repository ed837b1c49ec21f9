#pragma once

#include <string>
#include <vector>

namespace vel::soak {

// The environment of the programs the soak runs: a home of their own in folder, the
// clock pinned, no alarm notifier, nothing of the user's desktop.
std::vector<std::string> ProgramEnvironment(const std::string& folder);

}  // namespace vel::soak
