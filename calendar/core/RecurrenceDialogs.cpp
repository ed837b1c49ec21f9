/*
 * Asks whether an edit of a repeating event is meant for one occurrence or for the later ones too.
 * Ask runs the dialog with ProccessMessage, which closes it with the id of the command, and turns
 * that id into a SeriesAnswer.
 */
#include "core/RecurrenceDialogs.h"

#include <velcore/Colour.h>
#include <velcore/DialogTemplate.h>
#include <velcore/Geometry.h>

#include "core/CalendarApp.h"

extern "C" intptr_t ProccessMessage(vel::HostModalDialog* dialog, uint16_t message, uint16_t wParam,
                                    int32_t lParam) {
    switch (message) {
        case vel::kDialogInit:
            return 1;
        case vel::kDialogPaint:
            // The left part of the dialog is kept free for the picture.
            vel::DrawDialogBitmap(dialog, "Query", vel::Point{10, 10});
            return 0;
        case vel::kDialogControlColour:
            // For this message lParam holds the kind of the item to be coloured.
            if (lParam != int32_t(vel::DialogTemplate::ItemKind::kText)) {
                return 0;
            }
            vel::SetDialogTextColour(dialog, vel::kBlack);
            return vel::DialogBrush(vel::kWhite);
        case vel::kDialogCommand:
            if (wParam == 0) {
                return 0;
            }
            // This id is what RunModalDialog hands back to Ask, so the ids of the buttons must
            // equal the SeriesAnswer values.
            vel::EndDialog(dialog, wParam);
            return 1;
        default:
            return 0;
    }
}

namespace cal {

SeriesAnswer RecurrenceDialogs::AskDelete() {
    return Ask(kDeleteDialog);
}

SeriesAnswer RecurrenceDialogs::AskChange() {
    return Ask(kChangeDialog);
}

SeriesAnswer RecurrenceDialogs::Ask(uint16_t dialogId) {
    const CalendarApp* app = CalendarApp::Loaded();
    const intptr_t pressed =
        vel::RunModalDialog(app != nullptr ? app->Module() : nullptr, dialogId, &ProccessMessage);
    switch (pressed) {
        case kAnswerThis:
            return kAnswerThis;
        case kAnswerFuture:
            return kAnswerFuture;
        // A result that is neither of the two answers changes nothing.
        default:
            return kAnswerCancel;
    }
}

}  // namespace cal
