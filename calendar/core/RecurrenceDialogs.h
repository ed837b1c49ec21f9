#pragma once

#include <cstdint>

#include <velcore/Export.h>
#include <velcore/ModalDialog.h>

#include "core/SeriesEdits.h"

// The dialog procedure of the calendar's dialogs 6000 and 6001, exported from the
// plug-in library: on paint it draws the bitmap "Query" at (10, 10) of the dialog;
// static texts are black on white (it returns the white brush); a command with a
// nonzero id ends the dialog with that id; initialisation returns 1; everything else
// returns 0.
extern "C" VEL_EXPORT intptr_t ProccessMessage(vel::HostModalDialog* dialog, uint16_t message,
                                               uint16_t wParam, int32_t lParam);

namespace cal {

// The questions asked before a change or deletion of one occurrence of a repeating
// event: dialog 6000 "Recurrence delete" and 6001 "Recurrence change", run modally
// with ProccessMessage. The answer is the button pressed: kAnswerThis, kAnswerFuture
// or kAnswerCancel (also for the dialog's close box and anything unexpected).
class RecurrenceDialogs {
public:
    static SeriesAnswer AskDelete();
    static SeriesAnswer AskChange();
    // Either dialog by its id (kDeleteDialog, kChangeDialog). Raises the host's
    // error when the dialog resource is missing.
    static SeriesAnswer Ask(uint16_t dialogId);
};

}  // namespace cal
