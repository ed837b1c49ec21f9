#pragma once

#include <string>
#include <vector>

#include "RadicaleServer.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace vel::test {

// Runs a velcore command-line program in a home of its own under dir, with the
// account of server given by the scripts' variables and a password file of mode 0600.
class AccountRun {
public:
    AccountRun(const TempDir& dir, const RadicaleServer& server);

    void WritePassword(const std::string& password);
    // program with args; without the account when withAccount is false. extra adds
    // variables ("VELCORE_NOW=...").
    ProgramRun operator()(const std::string& program, std::vector<std::string> args, bool withAccount = true,
                          const std::vector<std::string>& extra = {}) const;

private:
    const TempDir& dir_;
    const RadicaleServer& server_;
    std::string passwordFile_;
};

}  // namespace vel::test
