/*
 * Gives one notifier run a folder tree apart from the user's own files. The constructor clears the
 * folder, builds the environment for the child program and creates an empty calendar; if the
 * calendar cannot be created, the program ends. The destructor deletes the tree, so the log has to
 * be read before then.
 */
#include "NotifierHome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>

#include "ChildProcess.h"

namespace bench {

NotifierHome::NotifierHome(const std::string& folder) : path_(folder) {
    std::filesystem::remove_all(path_);
    environment_ = HomeEnvironment(path_);
    messageFolder_ = path_ + "/run/velcore/";
    environment_.push_back("VELCORE_MESSAGE_DIR=" + messageFolder_);
    std::filesystem::create_directories(path_ + "/data/velcore");
    calendar_ = path_ + "/data/velcore/MyCal.CL";
    vel::HostDatabaseFile store(calendar_, vel::MakeKindCode("VCAL"));
    if (store.StoreCreate() != 0) {
        std::fprintf(stderr, "cannot make the calendar %s\n", calendar_.c_str());
        std::abort();
    }
}

NotifierHome::~NotifierHome() {
    std::error_code ignored;
    // The form with an error code is used because an exception must not leave a destructor.
    std::filesystem::remove_all(path_, ignored);
}

// The result is empty if the log cannot be opened.
std::string NotifierHome::Log() const {
    std::ifstream in(path_ + "/data/velcore/notifier/notify.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace bench
