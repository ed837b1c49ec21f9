#include "velcore/UserInfo.h"

#include <array>
#include <utility>

#include "velcore/ProfileFile.h"

namespace vel {

namespace {

// The keys in the order the page shows them; each field is one line of at most
// 255 bytes, as the printouts' template lines are.
constexpr size_t kFieldBytes = 256;

template <typename Info>
auto Fields(Info& info) {
    using Field = std::pair<const char*, decltype(&info.name)>;
    return std::array<Field, 8>{{{"Name", &info.name},
                                 {"Company", &info.company},
                                 {"Address", &info.address},
                                 {"City", &info.city},
                                 {"State", &info.state},
                                 {"Zip", &info.zip},
                                 {"Phone", &info.phone},
                                 {"Fax", &info.fax}}};
}

}  // namespace

UserInfo UserInfo::Load(const ProfileFile& prefs) {
    UserInfo info;
    for (auto [key, field] : Fields(info)) {
        *field = prefs.ReadProfileString(kSection, key, "", kFieldBytes);
    }
    return info;
}

bool UserInfo::Save(ProfileFile& prefs) const {
    bool stored = true;
    for (auto [key, field] : Fields(*this)) {
        stored = prefs.WritePrefString(kSection, key, *field) && stored;
    }
    return stored;
}

bool UserInfo::IsEmpty() const {
    for (auto [key, field] : Fields(*this)) {
        if (!field->empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace vel
