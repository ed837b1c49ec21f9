#pragma once

#include <optional>
#include <string>

namespace vel::dav {

// Where an account's password is kept: the desktop's secret service when one runs,
// otherwise a file of the user's configuration folder that only the user may read
// (mode 0600). The password is never logged or shown.
class SecretStore {
public:
    // folder: where the fallback file lives ($XDG_CONFIG_HOME/velcore). desktop:
    // whether to try the desktop's secret service first (it is tried only where a
    // session bus runs).
    explicit SecretStore(std::string folder, bool desktop = true);

    // The key of an account's password.
    static std::string KeyOf(const std::string& url, const std::string& user);

    // Returns false with the reason in error when the password could not be kept.
    bool Save(const std::string& key, const std::string& password, std::string& error);
    std::optional<std::string> Load(const std::string& key);
    bool Forget(const std::string& key, std::string& error);

    // The fallback file's path.
    std::string FilePath() const;
    // Whether the desktop's secret service answered the last call.
    bool UsedDesktop() const { return usedDesktop_; }

private:
    bool DesktopAvailable() const;
    std::optional<std::string> FileLoad(const std::string& key) const;
    bool FileWrite(const std::string& key, const std::optional<std::string>& password,
                   std::string& error) const;

    std::string folder_;
    bool desktop_;
    bool usedDesktop_ = false;
};

}  // namespace vel::dav
