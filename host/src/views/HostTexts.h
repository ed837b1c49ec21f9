#pragma once

#include <string>

namespace vel::views {

// Texts of the host's own prompts, from the host's string table (their ids are in
// velcore/HostResources.h).
std::string HostText(int id);

}  // namespace vel::views
