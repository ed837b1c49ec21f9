#pragma once

#include <optional>
#include <string>

#include "velcore/Export.h"

namespace vel {

// What the desktop's Accounts page needs of server synchronization, whose client and
// secret store live with the network code above the host: the program that has them
// installs one. The password goes only to the secret store and the server, never to a
// log or back to the page.
class VEL_EXPORT ServerAccounts {
public:
    virtual ~ServerAccounts();

    // Keeps the password of the account of url and user; false, with why, when it
    // could not be kept.
    virtual bool SavePassword(const std::string& url, const std::string& user,
                              const std::string& password, std::string& error) = 0;
    // Whether a password of that account is kept.
    virtual bool HasPassword(const std::string& url, const std::string& user) = 0;
    // Asks the server: what the account holds ("2 calendars and 1 address book"), or
    // why it could not be reached. password stands in for the kept one when set.
    virtual std::string TestConnection(const std::string& url, const std::string& user,
                                       const std::optional<std::string>& password) = 0;

    // The one the program installed, or null (a program without the network code).
    static ServerAccounts* Installed();
    static void Install(ServerAccounts* accounts);
};

}  // namespace vel
