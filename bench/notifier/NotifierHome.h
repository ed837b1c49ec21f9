#pragma once

#include <string>
#include <vector>

namespace bench {

// A home of its own for one run of velcore-notify: its XDG folders, a message folder,
// and an empty calendar file that the notifier takes alarms for. The home goes with
// the object.
class NotifierHome {
public:
    explicit NotifierHome(const std::string& folder);
    ~NotifierHome();
    NotifierHome(const NotifierHome&) = delete;
    NotifierHome& operator=(const NotifierHome&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Calendar() const { return calendar_; }
    const std::string& MessageFolder() const { return messageFolder_; }
    const std::vector<std::string>& Environment() const { return environment_; }
    // The notifier's log.
    std::string Log() const;

private:
    std::string path_;
    std::string calendar_;
    std::string messageFolder_;
    std::vector<std::string> environment_;
};

}  // namespace bench
