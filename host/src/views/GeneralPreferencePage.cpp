/*
 * Ties a dialog page to the stored privacy password and to the shell's sound switch. The
 * constructor builds the controls from the layout, takes over the page's press callback and shows
 * the current state. After that, a handled press acts on the password and Show reads it afresh,
 * while the sound box is read back only in Accept.
 */
#include "views/GeneralPreferencePage.h"

#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/PrivacyPassword.h"
#include "views/HostTexts.h"

namespace vel {

GeneralPreferencePage::GeneralPreferencePage(HostLayoutPage& page, ProfileFile& prefs,
                                             HostDialogs& dialogs)
    : page_(page), prefs_(prefs), dialogs_(dialogs) {
    // Comes first, since the lines below look controls up by number and need them to exist.
    LoadLayout(page_, hostres::kGeneralPage, TheShell().Module());
    page_.onPress = [this](HostControl& button) { Pressed(button); };
    SetControlValue(LayoutControl(page_, hostres::kPlaySoundsBox),
                    TheShell().PlaysSounds() ? 1 : 0);
    Show();
}

void GeneralPreferencePage::Accept() {
    TheShell().SetPlaysSounds(GetControlValue(LayoutControl(page_, hostres::kPlaySoundsBox)) != 0);
}

GeneralPreferencePage::~GeneralPreferencePage() {
    // The callback holds this, and the page may outlive this object, so a later press would
    // otherwise call into a destroyed one.
    page_.onPress = nullptr;
}

void GeneralPreferencePage::Pressed(const HostControl& button) {
    PrivacyPassword password(prefs_);
    switch (button.Number()) {
        case hostres::kSetPasswordButton:
        case hostres::kChangePasswordButton:
            password.Change(dialogs_);
            break;
        case hostres::kRemovePasswordButton:
            password.Remove(dialogs_);
            break;
        default:
            return;
    }
    Show();
}

void GeneralPreferencePage::Show() {
    const bool set = PrivacyPassword(prefs_).IsSet();
    SetEditText(
        LayoutControl(page_, hostres::kPasswordState),
        views::HostText(set ? hostres::kTextPasswordIsSet : hostres::kTextPasswordIsNotSet));
    LayoutControl(page_, hostres::kSetPasswordButton).SetVisible(!set);
    LayoutControl(page_, hostres::kChangePasswordButton).SetVisible(set);
    LayoutControl(page_, hostres::kRemovePasswordButton).SetVisible(set);
}

}  // namespace vel
