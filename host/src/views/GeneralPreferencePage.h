#pragma once

#include "velcore/LayoutPage.h"

namespace vel {

class HostDialogs;
class ProfileFile;

// The host's own preference page ("General"): whether a privacy password is set, and
// the buttons that set, change or remove it through the password prompts. A press
// changes the password at once; the dialog's OK and Cancel do not touch it. The
// "Play sounds" switch is kept with OK.
class GeneralPreferencePage {
public:
    // Fills page from the host's layout and takes its push buttons.
    GeneralPreferencePage(HostLayoutPage& page, ProfileFile& prefs, HostDialogs& dialogs);
    ~GeneralPreferencePage();
    // The dialog's OK: keeps the sound switch.
    void Accept();
    GeneralPreferencePage(const GeneralPreferencePage&) = delete;
    GeneralPreferencePage& operator=(const GeneralPreferencePage&) = delete;

private:
    void Pressed(const HostControl& button);
    // The state line and the buttons as the stored password has them now.
    void Show();

    HostLayoutPage& page_;
    ProfileFile& prefs_;
    HostDialogs& dialogs_;
};

}  // namespace vel
