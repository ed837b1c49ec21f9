#pragma once

#include <optional>
#include <string>

#include "velcore/dav/DavAccount.h"

namespace vel {
class ProfileFile;
}

namespace vel::dav {

// Where the account of server synchronization is kept: its address and user name in
// the preference store (section "Accounts"), its password in the secret store.
class DavSettings {
public:
    static constexpr const char* kSection = "Accounts";
    static constexpr const char* kUrlKey = "ServerURL";
    static constexpr const char* kUserKey = "UserName";
    // The largest password file read.
    static constexpr size_t kMaxPasswordBytes = 4096;

    // The address and the user name; no password.
    static DavAccount Read(const ProfileFile& prefs);
    static bool Write(ProfileFile& prefs, const DavAccount& account);

    // The account for a program run from a script: the preferences of configFolder
    // ($XDG_CONFIG_HOME/velcore/), each part overridden by VELCORE_DAV_URL and
    // VELCORE_DAV_USER, the password read from the file VELCORE_DAV_PASSWORD_FILE when
    // it is set, else from the secret store. Nothing, with the reason in error, when a
    // part is missing or the password file may be read by others.
    static std::optional<DavAccount> ForScripts(const std::string& configFolder, std::string& error);

    // The first line of the file at path, which must be a plain file of this user that
    // no one else may read or write; nothing, with the reason in error, otherwise.
    static std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error);
};

}  // namespace vel::dav
