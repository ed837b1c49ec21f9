/*
 * Answers the messages of the delete confirmation: it paints the picture, colours the controls,
 * sets the check box from the stored preference and ends the dialog with the chosen button's
 * number.
 */
#include "views/ConfirmClose.h"

#include <velcore/HostShell.h>
#include <velcore/ProfileFile.h>

#include "core/NoteIds.h"

namespace {

constexpr uint16_t kYes = 1;
constexpr uint16_t kNo = 2;
constexpr vel::Point kPictureAt{10, 10};

}  // namespace

extern "C" intptr_t Confirm(vel::HostModalDialog* dialog, uint16_t message, uint16_t wParam,
                            int32_t lParam) {
    switch (message) {
        case vel::kDialogPaint:
            vel::DrawDialogBitmap(dialog, "Query", kPictureAt);
            // The host draws the controls over the picture.
            return 0;
        case vel::kDialogControlColour:
            // Only text items get the black text colour set, but the white brush is returned for
            // all controls.
            if (lParam == int32_t(vel::DialogTemplate::ItemKind::kText)) {
                vel::SetDialogTextColour(dialog, vel::kBlack);
            }
            return vel::DialogBrush(vel::kWhite);
        case vel::kDialogInit:
            // The box starts ticked for any stored value other than 0.
            vel::CheckDialogItem(
                dialog, notes::kDoNotAskBox,
                vel::ThePrefs().ReadPrefInt("General", "Do Not Ask Again", 0) != 0);
            return 1;
        case vel::kDialogCommand:
            // The caller gets 1 for yes or 2 for no as the dialog's result.
            if (wParam == kYes || wParam == kNo) {
                vel::EndDialog(dialog, wParam);
                return 1;
            }
            // Ticking the box leaves the dialog open, so the yes or no is still to be given.
            if (wParam == notes::kDoNotAskBox) {
                // Takes effect at once, whichever button ends the dialog.
                vel::TheShell().SetSkipConfirmation(
                    vel::IsDialogItemChecked(dialog, notes::kDoNotAskBox));
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}
