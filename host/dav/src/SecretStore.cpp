/*
 * Stores passwords under a key built from user and server address, in the desktop's keychain where
 * the build and the session offer one, otherwise in a file in the store's folder. Save and Load
 * try the keychain first and turn to the file when its job fails, so an entry may lie in either
 * place and Forget goes to both. The file is rewritten whole for each change, by way of a
 * temporary neighbour. After Save or Load, usedDesktop_ tells whether the keychain served the
 * call.
 */
#include "velcore/dav/SecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QEventLoop>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#ifdef VEL_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace vel::dav {
namespace {

constexpr const char* kService = "velcore";
constexpr const char* kFileName = "secrets";

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, size_t(n));
    }
    return bytes;
}

// The file's lines "key<TAB>base64 of the password".
std::map<std::string, std::string> Parse(const std::string& text) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        // Base64 has no tab or newline, so a password with either cannot break the line format:
        // "a<TAB>b" is kept as "YQli". When a key occurs twice, the later line wins.
        entries[line.substr(0, tab)] =
            QByteArray::fromBase64(QByteArray::fromStdString(line.substr(tab + 1))).toStdString();
    }
    return entries;
}

#ifdef VEL_HAVE_KEYCHAIN
// Runs a keychain job to its end; false when the secret service did not serve it.
bool RunJob(QKeychain::Job& job) {
    // The job is asynchronous; this local loop makes the call wait. The signal is connected before
    // the start so that the end of the job cannot be missed.
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The callers keep the job on their stack and read it after the loop, so it must not delete
    // itself.
    job.setAutoDelete(false);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}
#endif

}  // namespace

SecretStore::SecretStore(std::string folder, bool desktop) : folder_(std::move(folder)), desktop_(desktop) {}

// Different inputs can give one key when they differ only in these characters: the users "a<TAB>b"
// and "a b" share theirs.
std::string SecretStore::KeyOf(const std::string& url, const std::string& user) {
    // Neither may hold the file's separators; a user name never needs them.
    std::string key = user + "@" + url;
    for (char& c : key) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return key;
}

std::string SecretStore::FilePath() const {
    return folder_ + "/" + kFileName;
}

bool SecretStore::DesktopAvailable() const {
#ifdef VEL_HAVE_KEYCHAIN
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as no session bus.
    return desktop_ && bus != nullptr && *bus != '\0';
#else
    return false;
#endif
}

bool SecretStore::Save(const std::string& key, const std::string& password, std::string& error) {
    usedDesktop_ = false;
#ifdef VEL_HAVE_KEYCHAIN
    if (DesktopAvailable()) {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(QString::fromStdString(key));
        job.setBinaryData(QByteArray::fromStdString(password));
        if (RunJob(job)) {
            usedDesktop_ = true;
            // A copy left in the file from a time without the service goes.
            if (FileLoad(key)) {
                FileWrite(key, std::nullopt, error);
            }
            return true;
        }
    }
#endif
    // Reached without a keychain and also after a failed job, so the password is still kept.
    return FileWrite(key, password, error);
}

std::optional<std::string> SecretStore::Load(const std::string& key) {
    usedDesktop_ = false;
#ifdef VEL_HAVE_KEYCHAIN
    if (DesktopAvailable()) {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(QString::fromStdString(key));
        // A failed job includes the keychain having no such entry; the file may still hold one
        // saved while the service was away.
        if (RunJob(job)) {
            usedDesktop_ = true;
            return job.binaryData().toStdString();
        }
    }
#endif
    return FileLoad(key);
}

bool SecretStore::Forget(const std::string& key, std::string& error) {
#ifdef VEL_HAVE_KEYCHAIN
    if (DesktopAvailable()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(QString::fromStdString(key));
        RunJob(job);
    }
#endif
    // When FileLoad finds no entry there is nothing to rewrite, and that counts as success.
    return !FileLoad(key) || FileWrite(key, std::nullopt, error);
}

std::optional<std::string> SecretStore::FileLoad(const std::string& key) const {
    const int fd = open(FilePath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // A file that others could read or that another user owns is not trusted.
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        close(fd);
        return std::nullopt;
    }
    const std::map<std::string, std::string> entries = Parse(ReadAll(fd));
    close(fd);
    const auto found = entries.find(key);
    if (found == entries.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Sets one entry, or removes it when password is empty of a value; the other entries are read
// first and written back with it.
bool SecretStore::FileWrite(const std::string& key, const std::optional<std::string>& password,
                            std::string& error) const {
    // The result is not looked at: the folder usually exists already, and a real failure shows
    // when the temporary file is opened.
    mkdir(folder_.c_str(), 0700);
    std::map<std::string, std::string> entries;
    if (const int fd = open(FilePath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
        entries = Parse(ReadAll(fd));
        close(fd);
    }
    if (password) {
        entries[key] = *password;
    } else {
        entries.erase(key);
    }
    std::string text;
    for (const auto& [name, secret] : entries) {
        text += name + "\t" + QByteArray::fromStdString(secret).toBase64().toStdString() + "\n";
    }
    // Written beside and renamed over, so that a crash leaves the old file or the new.
    const std::string temporary = FilePath() + ".new";
    // A temporary file left by a crash would make the O_EXCL open below fail.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "The password could not be kept in " + FilePath() + ": " + std::strerror(errno) + ".";
        return false;
    }
    bool written = fchmod(fd, 0600) == 0;
    size_t done = 0;
    while (written && done < text.size()) {
        // One write may take only part of the text, so the loop goes on from the count done.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        written = n > 0;
        done += written ? size_t(n) : 0;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    written = written && fsync(fd) == 0;
    // close may change errno, so the reason of a failed write is saved here; a failed rename sets
    // errno afresh.
    const int savedErrno = errno;
    close(fd);
    if (!written || rename(temporary.c_str(), FilePath().c_str()) != 0) {
        error = "The password could not be kept in " + FilePath() + ": " +
                std::strerror(written ? errno : savedErrno) + ".";
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace vel::dav
