#pragma once

#include <string>

#include "velcore/Export.h"

namespace vel {

class ProfileFile;

// The user's own name and address, kept in the preference store (section
// "About Me"): the return address of envelopes and the sender of fax covers.
struct VEL_EXPORT UserInfo {
    static constexpr const char* kSection = "About Me";

    std::string name;
    std::string company;
    std::string address;
    std::string city;
    std::string state;
    std::string zip;
    std::string phone;
    std::string fax;

    // Missing keys read as empty texts.
    static UserInfo Load(const ProfileFile& prefs);
    // False when the preference store could not be written (the values then hold
    // for this session only).
    bool Save(ProfileFile& prefs) const;

    bool IsEmpty() const;
    friend bool operator==(const UserInfo&, const UserInfo&) = default;
};

}  // namespace vel
