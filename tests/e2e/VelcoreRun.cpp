/*
 * Runs the velcore program headless on a script, inside a home folder of its own, and hands back
 * what the run did. RunScript writes the script into the home, builds the child's environment from
 * BaseEnvironment plus its own settings, and passes both with the command line to RunProgram. The
 * pinned time, screen and data folder are read at each run, so a setter counts from the next
 * RunScript on.
 */
#include "VelcoreRun.h"

#include <cstring>
#include <filesystem>

#include "RunProgram.h"

extern char** environ;

namespace vel::e2e {
namespace {

// The variables of this process, less those that would let a run see a user's files
// or another display, and those each run sets itself.
std::vector<std::string> BaseEnvironment() {
    // Each prefix ends in its equals sign so that just the whole name matches: "TZ=" drops TZ=UTC
    // but keeps TZDIR=/zones.
    static const char* const kDropped[] = {"HOME=",
                                           "XDG_DATA_HOME=",
                                           "XDG_CONFIG_HOME=",
                                           "XDG_RUNTIME_DIR=",
                                           "XDG_CACHE_HOME=",
                                           "DISPLAY=",
                                           "WAYLAND_DISPLAY=",
                                           "QT_QPA_PLATFORM=",
                                           "VELCORE_NOW=",
                                           "VELCORE_SHARE_PATH=",
                                           "TZ=",
                                           "LSAN_OPTIONS=",
                                           // a run never reaches the user's keyring
                                           "DBUS_SESSION_BUS_ADDRESS="};
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool dropped = false;
        for (const char* prefix : kDropped) {
            dropped = dropped || std::strncmp(*entry, prefix, std::strlen(prefix)) == 0;
        }
        if (!dropped) {
            result.emplace_back(*entry);
        }
    }
    return result;
}

}  // namespace

Home::Home() = default;

std::string Home::PreferenceFile() const {
    // Must lie under the config folder that RunScript sets as XDG_CONFIG_HOME.
    return File("config/velcore/velcore.ini");
}

void Home::CopyFrom(const Home& other) const {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(other.Path())) {
        // The name is tested at the top level alone, where RunScript puts XDG_RUNTIME_DIR; a
        // folder called run deeper down is still copied.
        if (entry.path().filename() != "run") {
            // Without overwrite_existing, a file that both homes hold would make the copy throw.
            // Files found just in this home stay.
            fs::copy(entry.path(), fs::path(Path()) / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
}

ProgramRun Home::RunScript(const std::string& name, const std::string& script) const {
    const std::string scriptPath = File(name);
    vel::test::WriteFileBytes(scriptPath, script);
    // Both names build on the script's, so "week.vel" leaves week.vel.out and week.vel.err, and
    // scripts of different names keep their output apart.
    const std::string outPath = File(name + ".out");
    const std::string errPath = File(name + ".err");

    std::vector<std::string> env = BaseEnvironment();
    env.push_back("HOME=" + Path());
    env.push_back("XDG_DATA_HOME=" + Path() + "/data");
    env.push_back("XDG_CONFIG_HOME=" + Path() + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + Path() + "/run");
    env.push_back("XDG_CACHE_HOME=" + Path() + "/cache");
    env.push_back("VELCORE_PLUGIN_PATH=" VEL_PLUGIN_DIR);
    env.push_back("VELCORE_SHARE_PATH=" + (share_.empty() ? std::string(VEL_DATA_DIR) : share_));
    env.push_back("TZ=America/New_York");
    // Fontconfig and Qt keep some allocations until the process ends.
    env.push_back("LSAN_OPTIONS=suppressions=" VEL_LSAN_SUPPRESSIONS ":print_suppressions=0");
    // The run's folder is the home, where the screenshots of its script go.
    std::vector<std::string> command{VELCORE_PROGRAM, "--offscreen", "--now", now_};
    if (!screen_.empty()) {
        command.insert(command.end(), {"--screen", screen_});
    }
    command.insert(command.end(), {"--script", scriptPath});
    return vel::test::RunProgram(command,
        {.environment = env, .folder = Path(), .outPath = outPath, .errPath = errPath});
}

}  // namespace vel::e2e
