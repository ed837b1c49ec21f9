/*
 * Finds the server account and its password for the preferences and for scripts. URL and user name
 * live in the profile file, while the password comes from a named file or from the secret store.
 * For scripts, environment variables override the profile one by one, and the password is looked
 * up last because its key needs the final URL and user name.
 */
#include "velcore/dav/DavSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "velcore/ProfileFile.h"
#include "velcore/dav/SecretStore.h"

namespace vel::dav {
namespace {

// An unset variable and an empty one give the same empty string, so setting a variable to nothing
// does not override the preferences.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

DavAccount DavSettings::Read(const ProfileFile& prefs) {
    DavAccount account;
    account.url = prefs.ReadProfileString(kSection, kUrlKey, "");
    account.user = prefs.ReadProfileString(kSection, kUserKey, "");
    return account;
}

// The password in the account is not written here. If the URL cannot be written, the user name is
// not tried.
bool DavSettings::Write(ProfileFile& prefs, const DavAccount& account) {
    return prefs.WritePrefString(kSection, kUrlKey, account.url) &&
           prefs.WritePrefString(kSection, kUserKey, account.user);
}

std::optional<std::string> DavSettings::ReadPasswordFile(const std::string& path, std::string& error) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from waiting on a pipe without a writer, which the file type check below then turns
    // away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "the password file " + path + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    const std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    struct stat info {};
    // The checks ask the open descriptor and not the path, so they concern the very file that is
    // read afterwards.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the password file " + path + " is not a plain file";
        return std::nullopt;
    }
    // Any group or other bit is refused: 0640 leaves 0040 under the mask and fails, while 0600 and
    // 0400 leave nothing and pass.
    if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "the password file " + path + " may be read by others: it must be the user's own, mode 0600";
        return std::nullopt;
    }
    if (size_t(info.st_size) > kMaxPasswordBytes) {
        error = "the password file " + path + " is larger than a password";
        return std::nullopt;
    }
    std::string text(size_t(info.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += size_t(n);
    }
    text.resize(got);
    // Only the first line counts, so "abc\r\n" gives "abc", and a file that starts with a line
    // break counts as empty.
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) {
        text.resize(end);
    }
    if (text.empty()) {
        error = "the password file " + path + " holds no password";
        return std::nullopt;
    }
    return text;
}

std::optional<DavAccount> DavSettings::ForScripts(const std::string& configFolder, std::string& error) {
    DavAccount account;
    if (const std::unique_ptr<ProfileFile> prefs = ProfileFile::Open(configFolder + "velcore.ini", false)) {
        account = Read(*prefs);
    }
    if (const std::string url = Env("VELCORE_DAV_URL"); !url.empty()) {
        account.url = url;
    }
    if (const std::string user = Env("VELCORE_DAV_USER"); !user.empty()) {
        account.user = user;
    }
    if (account.url.empty()) {
        error = "no server is set: fill the Accounts page of the preferences, or set VELCORE_DAV_URL";
        return std::nullopt;
    }
    if (account.user.empty()) {
        error = "no user name is set: fill the Accounts page of the preferences, or set VELCORE_DAV_USER";
        return std::nullopt;
    }
    if (const std::string file = Env("VELCORE_DAV_PASSWORD_FILE"); !file.empty()) {
        // Once a password file is named, a failure to read it ends the lookup; the secret store is
        // not tried in its place.
        std::optional<std::string> password = ReadPasswordFile(file, error);
        if (!password) {
            return std::nullopt;
        }
        account.password = std::move(*password);
        return account;
    }
    SecretStore secrets(configFolder);
    std::optional<std::string> password = secrets.Load(SecretStore::KeyOf(account.url, account.user));
    if (!password) {
        error = "no password is kept for " + account.user + " at " + account.url +
                ": enter it on the Accounts page, or name a file in VELCORE_DAV_PASSWORD_FILE";
        return std::nullopt;
    }
    account.password = std::move(*password);
    return account;
}

}  // namespace vel::dav
