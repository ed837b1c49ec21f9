#pragma once

#include <string>

#include "velcore/Export.h"

namespace vel {

// The host's diagnostic output: stderr, and a log the tests can read.
VEL_EXPORT void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Diagnostics written since the last call; for tests.
VEL_EXPORT std::string TakeDiagnostics();

}  // namespace vel
