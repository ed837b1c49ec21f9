/*
 * Builds the list of NAME=value strings that a program under test starts with. Most entries are
 * fixed or derived from the given folder; four more are copied from this process, and a variable
 * that is in neither group is not in the list.
 */
#include "SoakEnvironment.h"

#include <cstdlib>

namespace vel::soak {

std::vector<std::string> ProgramEnvironment(const std::string& folder) {
    std::vector<std::string> env = {"HOME=" + folder,
                                    "XDG_DATA_HOME=" + folder + "/data",
                                    "XDG_CONFIG_HOME=" + folder + "/config",
                                    "XDG_RUNTIME_DIR=" + folder + "/run",
                                    "XDG_CACHE_HOME=" + folder + "/cache",
                                    "VELCORE_PLUGIN_PATH=" VEL_PLUGIN_DIR,
                                    "VELCORE_SHARE_PATH=" VEL_DATA_DIR,
                                    "VELCORE_NOW=2026-12-20T09:00:00",
                                    "VELCORE_NOTIFIER=",
                                    "TZ=America/New_York",
                                    "LSAN_OPTIONS=suppressions=" VEL_LSAN_SUPPRESSIONS
                                    ":print_suppressions=0"};
    // The sanitizers' options and the path to the libraries pass through.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LD_LIBRARY_PATH"}) {
        // getenv gives null for a variable that is not set, and that name is then left out; one
        // set to nothing still goes in as "NAME=".
        if (const char* value = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    return env;
}

}  // namespace vel::soak
