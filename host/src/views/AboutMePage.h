#pragma once

#include <string>
#include <string_view>

#include "velcore/LayoutPage.h"

namespace vel {

class ProfileFile;

// The host's "About Me" preference page: the user's own name, company, address, city,
// state, zip, phone and fax (UserInfo), shown as stored and kept with the dialog's OK.
// Every field is one line in the store, so a field pasted with line breaks is kept as
// its lines joined by one blank.
class AboutMePage {
public:
    // Fills page from the host's layout and the stored values.
    AboutMePage(HostLayoutPage& page, ProfileFile& prefs);
    // The dialog's OK: stores the eight fields; a store that cannot be written is
    // reported (the values then hold for this session only).
    void Accept();

    // text on one line: its lines without blanks at their ends, joined by one blank.
    static std::string OneLine(std::string_view text);

private:
    HostLayoutPage& page_;
    ProfileFile& prefs_;
};

}  // namespace vel
