#pragma once

#include <cstdint>

#include <velcore/Export.h>
#include <velcore/ModalDialog.h>

// The dialog procedure of "Confirm Delete" (dialog CONFIRMCLOSE), asked before a
// note with text is deleted by its close box. It shows the "Query" picture, and its
// "Do not ask me again!" box sets the host's skip-confirmation answer, which the host
// keeps as "Do Not Ask Again" in section "General".
extern "C" VEL_EXPORT intptr_t Confirm(vel::HostModalDialog* dialog, uint16_t message,
                                       uint16_t wParam, int32_t lParam);
