#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/UniqueFd.h"
#include "velcore/Messaging.h"

namespace vel::messaging {

// The files of the windows in the message folder: one socket per window named
// "<CLASS>.<HHHH>" (the class in capitals, the handle in four hex digits), beside it
// "<CLASS>.<HHHH>.title" when the window has a title, and ".lock", which serializes
// registration and cleanup between programs and holds the handle counter.
class WindowFolder {
public:
    struct Entry {
        std::string className;
        WindowHandle handle = 0;
        std::string socketPath;
    };

    // Holds the folder's lock while it lives.
    class Lock {
    public:
        explicit Lock(const WindowFolder& folder);
        bool Held() const { return static_cast<bool>(fd_); }
        int Descriptor() const { return fd_.Get(); }

    private:
        UniqueFd fd_;
    };

    explicit WindowFolder(std::string path);
    const std::string& Path() const { return path_; }

    // Makes the folder when missing, mode 0700, and checks that it is the user's own
    // and open to nobody else. False with the reason in error.
    bool Prepare(std::string& error) const;

    // A class name in the form the folder uses (capitals), or empty when the name
    // cannot be one.
    static std::string CanonicalClass(std::string_view className);

    std::vector<Entry> List() const;
    std::optional<Entry> Find(WindowHandle handle) const;
    std::string SocketPath(const std::string& className, WindowHandle handle) const;
    std::string TitlePath(const Entry& entry) const { return entry.socketPath + ".title"; }
    std::string ReadTitle(const Entry& entry) const;
    bool WriteTitle(const Entry& entry, std::string_view title) const;

    // The next free handle after the one handed out last. Call with the lock held.
    WindowHandle NextHandle(const Lock& lock) const;
    // Removes the files of a window whose socket has nobody listening, after
    // checking again under the lock that it is so. Returns whether it was stale.
    bool RemoveIfStale(const Entry& entry) const;
    void Remove(const Entry& entry) const;

private:
    std::string path_;  // ends in "/"
};

}  // namespace vel::messaging
