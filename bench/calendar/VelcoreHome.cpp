/*
 * Builds a throwaway home folder for velcore and runs the program in it as a child process. The
 * constructor lays out the folder and collects the environment, and each run then reuses both. A
 * run overwrites the script file and sends standard error to a file in the same folder, where it
 * can be read until the destructor deletes the folder.
 */
#include "VelcoreHome.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

VelcoreHome::VelcoreHome(const std::string& folder, const std::string& calendar) : path_(folder) {
    // Whatever the folder held is deleted, so it must be one that nothing else uses. copy_file
    // below would throw if an old calendar were still there.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ + "/data/velcore");
    std::filesystem::create_directories(path_ + "/config/velcore");
    const std::string file = path_ + "/data/velcore/MyCal.CL";
    std::filesystem::copy_file(calendar, file);
    std::ofstream(path_ + "/config/velcore/velcore.ini", std::ios::binary)
        << "[General]\nOpen Document 1=" << file << "\nOpen Documents=1\n";
    // The build's tree is laid out as the installed one: bin, lib, share.
    const std::filesystem::path tree =
        std::filesystem::path(ProgramBeside("velcore")).parent_path().parent_path();
    environment_ = HomeEnvironment(path_);
    environment_.push_back("VELCORE_PLUGIN_PATH=" + (tree / "lib/velcore/plugins").string());
    environment_.push_back("VELCORE_SHARE_PATH=" + (tree / "share/velcore").string());
    environment_.push_back("VELCORE_NOW=2026-12-20T09:00:00");
    environment_.push_back("QT_QPA_PLATFORM=offscreen");
}

VelcoreHome::~VelcoreHome() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ChildRun VelcoreHome::Run(const std::string& script, const std::string& mark) const {
    const std::string scriptPath = path_ + "/run.vel";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the child starts.
    std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << script;
    ChildOptions options;
    options.environment = environment_;
    options.folder = path_;
    options.errPath = path_ + "/run.err";
    options.mark = mark;
    // The screen of a common laptop: the month fills most of it, as a user sees it.
    return RunChild({ProgramBeside("velcore"), "--offscreen", "--screen", "1280x800", "--script",
                     scriptPath},
                    options);
}

std::string VelcoreHome::Errors() const {
    std::ifstream in(path_ + "/run.err", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace bench
