/*
 * Gives one run of a program a fixed environment inside the test's folder and passes it to
 * RunProgram. The constructor writes the password file, so the path handed to a run with the
 * account already names one; WritePassword can replace its content between runs.
 */
#include "AccountRun.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

namespace vel::test {

AccountRun::AccountRun(const TempDir& dir, const RadicaleServer& server)
    : dir_(dir), server_(server), passwordFile_(dir.File("password")) {
    WritePassword(RadicaleServer::kPassword);
}

void AccountRun::WritePassword(const std::string& password) {
    std::ofstream(passwordFile_) << password << "\n";
    // The temporary stream above is closed at the end of its statement, so the line is written
    // before the mode changes.
    EXPECT_EQ(::chmod(passwordFile_.c_str(), 0600), 0);
}

ProgramRun AccountRun::operator()(const std::string& program, std::vector<std::string> args, bool withAccount,
                                  const std::vector<std::string>& extra) const {
    args.insert(args.begin(), program);
    RunOptions options;
    options.environment = {"HOME=" + dir_.Path(), "XDG_CONFIG_HOME=" + dir_.File("config"),
                           "XDG_DATA_HOME=" + dir_.File("data"), "XDG_RUNTIME_DIR=" + dir_.File("run"),
                           "TZ=Europe/Paris", "QT_QPA_PLATFORM=offscreen"};
    if (withAccount) {
        options.environment.push_back("VELCORE_DAV_URL=" + server_.Url());
        options.environment.push_back(std::string("VELCORE_DAV_USER=") + RadicaleServer::kUser);
        options.environment.push_back("VELCORE_DAV_PASSWORD_FILE=" + passwordFile_);
    }
    // Added last, after the fixed names and the account.
    options.environment.insert(options.environment.end(), extra.begin(), extra.end());
    options.folder = dir_.Path();
    options.outPath = dir_.File("run.out");
    options.errPath = dir_.File("run.err");
    return RunProgram(args, options);
}

}  // namespace vel::test
