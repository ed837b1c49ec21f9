#pragma once

#include <sys/types.h>

#include <string>

#include "TempDir.h"

namespace vel::test {

// Debian's radicale on 127.0.0.1 at a free port, with a storage folder of its own and
// one user in a plain htpasswd file. Started by the constructor and stopped by the
// destructor; Stop and Start in between keep the port and the storage, as a server
// that went away and came back.
class RadicaleServer {
public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "wonderland";

    RadicaleServer();
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Whether the radicale program is installed; tests skip without it.
    static bool Installed();

    // False when it did not answer within a few seconds.
    bool Start();
    void Stop();
    bool Running() const { return pid_ > 0; }

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    std::string Url() const;
    // The address of a collection of the user: "http://127.0.0.1:PORT/alice/name/".
    std::string CollectionUrl(const std::string& name) const;

    // The folder where the server keeps the user's collection name, one file per
    // resource (for filling a large collection quickly).
    std::string CollectionFolder(const std::string& name) const;

private:
    TempDir folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace vel::test
