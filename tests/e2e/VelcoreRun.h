#pragma once

#include <string>
#include <utility>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace vel::e2e {

// What one run of the velcore program did.
using vel::test::ProgramRun;

// A user's home for velcore runs: empty at first, kept across the runs of one test
// (so that a second run is a restart), removed afterwards.
class Home {
public:
    Home();
    const std::string& Path() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }
    // The preference file velcore writes.
    std::string PreferenceFile() const;
    // Takes the files of another home, as a user copies a home folder (the runtime
    // folder with the programs' sockets stays behind).
    void CopyFrom(const Home& other) const;

    // Runs velcore --offscreen --script with the script text (written to a file named
    // name in the home), the clock pinned and the time zone set.
    ProgramRun RunScript(const std::string& name, const std::string& script) const;
    // The local time the runs pin the clock to ("2026-12-20T09:00:00" unless set).
    void SetNow(std::string now) { now_ = std::move(now); }
    // The screen the runs draw on ("1280x800"); Qt's offscreen default unless set.
    void SetScreen(std::string screen) { screen_ = std::move(screen); }
    // The folder of the installed data the runs see (VELCORE_SHARE_PATH); the build's
    // unless set.
    void SetSharePath(std::string path) { share_ = std::move(path); }

private:
    vel::test::TempDir dir_;
    std::string now_ = "2026-12-20T09:00:00";
    std::string screen_;
    std::string share_;
};

}  // namespace vel::e2e
