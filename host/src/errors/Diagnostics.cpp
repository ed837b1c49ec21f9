#include "velcore/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vel {
namespace {

std::string& Collected() {
    static std::string collected;
    return collected;
}

// Diagnostics are quiet unless asked for; the tests read them through
// TakeDiagnostics.
bool Echo() {
    static const bool echo = std::getenv("VELCORE_DEBUG") != nullptr;
    return echo;
}

}  // namespace

void DebugPrintf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string& collected = Collected();
    // Keep the log bounded in a long session.
    if (collected.size() > (1 << 20)) {
        collected.erase(0, collected.size() / 2);
    }
    collected += buffer;
    collected += '\n';
    if (Echo()) {
        std::fprintf(stderr, "velcore: %s\n", buffer);
    }
}

std::string TakeDiagnostics() {
    std::string taken;
    taken.swap(Collected());
    return taken;
}

}  // namespace vel
