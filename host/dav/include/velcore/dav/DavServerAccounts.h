#pragma once

#include <string>

#include "velcore/ServerAccounts.h"

namespace vel::dav {

// The desktop's server accounts through the secret store and the client.
class DavServerAccounts : public ServerAccounts {
public:
    // configFolder: $XDG_CONFIG_HOME/velcore/, where the secret store's fallback file lives.
    explicit DavServerAccounts(std::string configFolder) : configFolder_(std::move(configFolder)) {}

    bool SavePassword(const std::string& url, const std::string& user, const std::string& password,
                      std::string& error) override;
    bool HasPassword(const std::string& url, const std::string& user) override;
    std::string TestConnection(const std::string& url, const std::string& user,
                               const std::optional<std::string>& password) override;

private:
    std::string configFolder_;
};

}  // namespace vel::dav
