#pragma once

#include <string>

#include "velcore/ServerSync.h"

namespace vel::dav {

// The desktop's Synchronize "with the server": the account's password from the secret
// store, the client, and the sync engine on the document's open file.
class DavServerSync : public ServerSync {
public:
    // configFolder: $XDG_CONFIG_HOME/velcore/, where the secret store's fallback file lives.
    explicit DavServerSync(std::string configFolder) : configFolder_(std::move(configFolder)) {}

    Outcome Synchronize(const Job& job) override;

private:
    std::string configFolder_;
};

}  // namespace vel::dav
