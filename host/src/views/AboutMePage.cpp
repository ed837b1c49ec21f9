/*
 * Moves the user's own details between the preferences and the edit fields of one page. Fields
 * pairs each control number with the value it shows, so the constructor, which fills the page, and
 * Accept, which reads it back, walk the same table. OneLine turns what was typed into a single
 * line before it is saved.
 */
#include "views/AboutMePage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "velcore/ErrorCodes.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/ProfileFile.h"
#include "velcore/UserInfo.h"

namespace vel {

namespace {

// What UserInfo keeps of a field: one line of at most 255 bytes.
constexpr int kFieldLength = 255;

// The page's edit fields beside the values they show, in the page's order.
template <typename Info>
auto Fields(Info& info) {
    using Field = std::pair<int, decltype(&info.name)>;
    // The pointers lead into info and take on its constness: read-only for the loaded values,
    // writable for those Accept fills. The table must not outlive info.
    return std::array<Field, 8>{{{hostres::kAboutNameField, &info.name},
                                 {hostres::kAboutCompanyField, &info.company},
                                 {hostres::kAboutAddressField, &info.address},
                                 {hostres::kAboutCityField, &info.city},
                                 {hostres::kAboutStateField, &info.state},
                                 {hostres::kAboutZipField, &info.zip},
                                 {hostres::kAboutPhoneField, &info.phone},
                                 {hostres::kAboutFaxField, &info.fax}}};
}

}  // namespace

AboutMePage::AboutMePage(HostLayoutPage& page, ProfileFile& prefs) : page_(page), prefs_(prefs) {
    LoadLayout(page_, hostres::kAboutMePage, TheShell().Module());
    const UserInfo info = UserInfo::Load(prefs_);
    for (auto [number, field] : Fields(info)) {
        HostControl& control = LayoutControl(page_, number);
        SetEditMaxLength(control, kFieldLength);
        SetEditText(control, *field);
    }
}

void AboutMePage::Accept() {
    UserInfo info;
    for (auto [number, field] : Fields(info)) {
        *field = OneLine(GetEditText(LayoutControl(page_, number)));
    }
    if (!info.Save(prefs_)) {
        ReportErrorCode(TheShell(), kErrWriteProtected, prefs_.Path());
    }
}

// A carriage return and a line feed each end a line, so the pair leaves an empty line between
// them, which is skipped. "Main St ", the pair and " Floor 2" become "Main St Floor 2"; blanks
// inside a line stay.
std::string AboutMePage::OneLine(std::string_view text) {
    // The lines as typed, each without blanks at its ends, joined by one blank.
    std::string joined;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::string_view line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
            if (!joined.empty()) {
                joined += ' ';
            }
            joined += line;
        }
        // Steps past the break. After the last line end equals text.size(), so start exceeds it
        // and the loop stops, also for an empty text.
        start = end + 1;
    }
    return joined;
}

}  // namespace vel
