#pragma once

#include <string>

namespace vel::dav {

// Where and as whom the client talks to a server. The password is held in memory
// only for the time of a session; it is kept in the secret store (SecretStore).
struct DavAccount {
    std::string url;  // the server's address, or any address on it (discovery starts there)
    std::string user;
    std::string password;
};

}  // namespace vel::dav
