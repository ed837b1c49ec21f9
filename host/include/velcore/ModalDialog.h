#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "velcore/Colour.h"
#include "velcore/DialogTemplate.h"
#include "velcore/Export.h"
#include "velcore/Geometry.h"

namespace vel {

class HostModalDialog;
class HostPort;

// The messages a dialog procedure receives (the numbers of the classic window
// messages, so they read familiarly):
//  kDialogInit: once, before the dialog shows. wParam 0, lParam the value passed to
//    RunModalDialog. Return nonzero to let the host put the focus on the default
//    button.
//  kDialogPaint: while the dialog paints; DialogPort gives the port. Return 0 to let
//    the host draw the controls over what the procedure drew.
//  kDialogControlColour: for each control, before it is drawn; wParam the control's
//    id, lParam its DialogTemplate::ItemKind. The procedure may call
//    SetDialogTextColour and returns a brush for the control's background
//    (DialogBrush), or 0 for the default.
//  kDialogCommand: a control was used; wParam its id (a check box has already
//    changed its state), lParam 0. Buttons 1 and 2 (OK or Yes, Cancel or No) end
//    the dialog with their id when the procedure returns 0 for them.
enum DialogMessage : uint16_t {
    kDialogPaint = 0x000F,
    kDialogControlColour = 0x0019,
    kDialogInit = 0x0110,
    kDialogCommand = 0x0111
};

// A plug-in's dialog procedure, exported with C linkage.
extern "C" {
typedef intptr_t (*DialogProc)(HostModalDialog* dialog, uint16_t message, uint16_t wParam,
                               int32_t lParam);
}

// A modal dialog from a dialog resource ("DLOG") run with a dialog procedure. The
// model holds the controls' state; the desktop front end draws the template
// (dialog units converted with its font) and feeds the user's actions in (Press,
// Type); the scripted dialogs do the same from their queue.
class VEL_EXPORT HostModalDialog {
public:
    HostModalDialog(DialogTemplate dialogTemplate, const ResourceModule* module, DialogProc proc,
                    int32_t initParam = 0);

    const DialogTemplate& Template() const { return template_; }
    const ResourceModule* Module() const { return module_; }

    // ---- Controls, by id ----
    bool IsChecked(uint16_t id) const;
    void SetChecked(uint16_t id, bool checked);
    std::string ItemText(uint16_t id) const;
    void SetItemText(uint16_t id, std::string_view text);
    // The colours the procedure chose for a control at its last colouring.
    struct ItemColours {
        std::optional<Colour> text;
        std::optional<Colour> back;
    };
    ItemColours ColoursOf(uint16_t id) const;

    // ---- Ending ----
    void End(intptr_t result);
    bool IsEnded() const { return ended_; }
    intptr_t Result() const { return result_; }

    // ---- What the front end or a script does ----
    // Sends kDialogInit (once).
    void Start();
    // Sends kDialogPaint with port, then kDialogControlColour for every control.
    void Paint(HostPort& port);
    // The user pressed the control: a check box changes state, then kDialogCommand.
    void Press(uint16_t id);
    // The user typed into an edit control (its whole new text).
    void Type(uint16_t id, std::string_view text);
    // Escape or the window's close box: command 2, and the dialog ends with 2 when
    // the procedure does not end it.
    void Cancel();

    // ---- For the procedure while it handles a message ----
    HostPort* Port() const { return port_; }
    void SetColouringText(Colour colour);

private:
    intptr_t Send(uint16_t message, uint16_t wParam, int32_t lParam);
    const DialogTemplate::Item* FindItem(uint16_t id) const;

    DialogTemplate template_;
    const ResourceModule* module_;
    DialogProc proc_;
    int32_t initParam_;
    bool started_ = false;
    bool ended_ = false;
    intptr_t result_ = 0;
    std::map<uint16_t, bool> checks_;
    std::map<uint16_t, std::string> texts_;
    std::map<uint16_t, ItemColours> colours_;
    HostPort* port_ = nullptr;
    std::optional<uint16_t> colouring_;
};

// Runs the dialog resource (by number or by name) of module with proc through the
// shell's dialogs and returns the result it ended with. Raises kErrNoResource or
// kErrBadResource when the resource is missing or does not parse.
VEL_EXPORT intptr_t RunModalDialog(const ResourceModule* module, uint16_t dialogId, DialogProc proc,
                                   int32_t initParam = 0);
VEL_EXPORT intptr_t RunModalDialog(const ResourceModule* module, const char* dialogName,
                                   DialogProc proc, int32_t initParam = 0);

// What a dialog procedure calls.
VEL_EXPORT void EndDialog(HostModalDialog* dialog, intptr_t result);
VEL_EXPORT bool IsDialogItemChecked(const HostModalDialog* dialog, uint16_t id);
VEL_EXPORT void CheckDialogItem(HostModalDialog* dialog, uint16_t id, bool checked);
VEL_EXPORT std::string GetDialogItemText(const HostModalDialog* dialog, uint16_t id);
VEL_EXPORT void SetDialogItemText(HostModalDialog* dialog, uint16_t id, std::string_view text);
// During kDialogPaint: the port, and a bitmap of the module (by name) at a point.
VEL_EXPORT HostPort* DialogPort(HostModalDialog* dialog);
VEL_EXPORT void DrawDialogBitmap(HostModalDialog* dialog, const char* bitmapName, Point topLeft);
// During kDialogControlColour: the text colour of the control being coloured.
VEL_EXPORT void SetDialogTextColour(HostModalDialog* dialog, Colour colour);
// A brush to return from kDialogControlColour, and the colour a front end reads
// from it (nullopt for 0 or a value that is no brush).
VEL_EXPORT intptr_t DialogBrush(Colour colour);
VEL_EXPORT std::optional<Colour> BrushColour(intptr_t brush);

}  // namespace vel
