/*
 * Runs a dialog built from a template by sending messages to its procedure and keeping the state
 * that procedure reads and changes: check marks, texts, colours and the result. Run starts the
 * dialog, hands it to the shell's dialogs unless the procedure has already ended it, and returns
 * the result. The port exists only while the paint message is being handled, and a text colour is
 * accepted only while an item's colour is being asked for. The free functions that take a dialog
 * pointer accept null and then do nothing or return an empty answer.
 */
#include "velcore/ModalDialog.h"

#include "velcore/Diagnostics.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostPort.h"
#include "velcore/HostShell.h"
#include "velcore/RectMath.h"
#include "views/PngSize.h"

namespace vel {
namespace {

using ItemKind = DialogTemplate::ItemKind;

// Press ends the dialog with these ids when the procedure leaves their command unhandled.
constexpr uint16_t kOk = 1;
constexpr uint16_t kCancel = 2;
// Marks a value returned from kDialogControlColour as a brush: the colour in the
// low 24 bits.
constexpr intptr_t kBrushTag = intptr_t(1) << 24;

bool HoldsText(ItemKind kind) {
    return kind == ItemKind::kEdit || kind == ItemKind::kText;
}

}  // namespace

HostModalDialog::HostModalDialog(DialogTemplate dialogTemplate, const ResourceModule* module,
                                 DialogProc proc, int32_t initParam)
    : template_(std::move(dialogTemplate)), module_(module), proc_(proc), initParam_(initParam) {
    for (const DialogTemplate::Item& item : template_.items) {
        // Only check boxes get an entry here. SetChecked relies on that to ignore ids of other
        // items.
        if (item.kind == ItemKind::kCheckBox) {
            checks_[item.id] = false;
        }
        if (HoldsText(item.kind)) {
            texts_[item.id] = item.text;
        }
    }
}

const DialogTemplate::Item* HostModalDialog::FindItem(uint16_t id) const {
    // When two items share an id, the first one in the template is found.
    for (const DialogTemplate::Item& item : template_.items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

bool HostModalDialog::IsChecked(uint16_t id) const {
    auto found = checks_.find(id);
    return found != checks_.end() && found->second;
}

void HostModalDialog::SetChecked(uint16_t id, bool checked) {
    if (checks_.count(id) != 0) {
        checks_[id] = checked;
    }
}

std::string HostModalDialog::ItemText(uint16_t id) const {
    auto found = texts_.find(id);
    if (found != texts_.end()) {
        return found->second;
    }
    // An item with no stored text, such as one that is neither edit nor text, answers with its
    // template text.
    const DialogTemplate::Item* item = FindItem(id);
    return item != nullptr ? item->text : std::string();
}

void HostModalDialog::SetItemText(uint16_t id, std::string_view text) {
    // An item of whatever kind may be given a text. Once stored, it hides the template text in
    // ItemText.
    if (FindItem(id) != nullptr) {
        texts_[id] = text;
    }
}

HostModalDialog::ItemColours HostModalDialog::ColoursOf(uint16_t id) const {
    auto found = colours_.find(id);
    return found != colours_.end() ? found->second : ItemColours{};
}

// Records the outcome without closing anything itself; callers look at IsEnded. A second call
// replaces the first result.
void HostModalDialog::End(intptr_t result) {
    ended_ = true;
    result_ = result;
}

intptr_t HostModalDialog::Send(uint16_t message, uint16_t wParam, int32_t lParam) {
    // Without a procedure the answer is 0, which Press takes as unhandled, so the two closing ids
    // still work.
    return proc_ != nullptr ? proc_(this, message, wParam, lParam) : 0;
}

void HostModalDialog::Start() {
    if (started_) {
        return;
    }
    // Set before the message goes out, so a Start call made while the procedure handles it does
    // not send it twice.
    started_ = true;
    Send(kDialogInit, 0, initParam_);
}

void HostModalDialog::Paint(HostPort& port) {
    port_ = &port;
    Send(kDialogPaint, 0, 0);
    // Cleared before the colour messages, so the procedure can draw during the paint message but
    // not during those.
    port_ = nullptr;
    for (const DialogTemplate::Item& item : template_.items) {
        colouring_ = item.id;
        // Forgets the colour of the previous paint; otherwise it would stay when the procedure
        // sets none this time.
        colours_[item.id].text.reset();
        const intptr_t brush = Send(kDialogControlColour, item.id, int32_t(item.kind));
        colours_[item.id].back = BrushColour(brush);
    }
    colouring_.reset();
}

void HostModalDialog::Press(uint16_t id) {
    if (ended_) {
        return;
    }
    const DialogTemplate::Item* item = FindItem(id);
    if (item == nullptr) {
        DebugPrintf("dialog \"%s\" has no control %u", template_.caption.c_str(), unsigned(id));
        return;
    }
    // The mark flips before the command is sent, so the procedure already sees the new state.
    if (item->kind == ItemKind::kCheckBox) {
        checks_[id] = !checks_[id];
    }
    const intptr_t handled = Send(kDialogCommand, id, 0);
    // The procedure may have ended the dialog itself, and its result must not be replaced by the
    // id.
    if (!ended_ && handled == 0 && (id == kOk || id == kCancel)) {
        End(id);
    }
}

void HostModalDialog::Type(uint16_t id, std::string_view text) {
    const DialogTemplate::Item* item = FindItem(id);
    // Only edit items take typing, and the procedure gets no message about it.
    if (ended_ || item == nullptr || item->kind != ItemKind::kEdit) {
        return;
    }
    texts_[id] = text;
}

void HostModalDialog::Cancel() {
    if (ended_) {
        return;
    }
    Send(kDialogCommand, kCancel, 0);
    // Unlike Press, this ends the dialog even when the procedure reports the command as handled,
    // and it needs no item with that id in the template.
    if (!ended_) {
        End(kCancel);
    }
}

void HostModalDialog::SetColouringText(Colour colour) {
    if (colouring_) {
        colours_[*colouring_].text = colour;
    }
}

namespace {

intptr_t Run(const ResourceModule* module, DialogTemplate dialogTemplate, DialogProc proc,
             int32_t initParam) {
    HostModalDialog dialog(std::move(dialogTemplate), module, proc, initParam);
    dialog.Start();
    // The procedure may end the dialog while handling the init message; it is then never run.
    if (!dialog.IsEnded()) {
        TheShell().Dialogs().RunDialog(dialog);
    }
    // A run that comes back without a result counts as cancelled.
    if (!dialog.IsEnded()) {
        dialog.End(kCancel);
    }
    return dialog.Result();
}

}  // namespace

intptr_t RunModalDialog(const ResourceModule* module, uint16_t dialogId, DialogProc proc,
                        int32_t initParam) {
    return Run(module, DialogTemplate::Load(module, dialogId), proc, initParam);
}

intptr_t RunModalDialog(const ResourceModule* module, const char* dialogName, DialogProc proc,
                        int32_t initParam) {
    return Run(module, DialogTemplate::LoadNamed(module, dialogName), proc, initParam);
}

void EndDialog(HostModalDialog* dialog, intptr_t result) {
    if (dialog != nullptr) {
        dialog->End(result);
    }
}

bool IsDialogItemChecked(const HostModalDialog* dialog, uint16_t id) {
    return dialog != nullptr && dialog->IsChecked(id);
}

void CheckDialogItem(HostModalDialog* dialog, uint16_t id, bool checked) {
    if (dialog != nullptr) {
        dialog->SetChecked(id, checked);
    }
}

std::string GetDialogItemText(const HostModalDialog* dialog, uint16_t id) {
    return dialog != nullptr ? dialog->ItemText(id) : std::string();
}

void SetDialogItemText(HostModalDialog* dialog, uint16_t id, std::string_view text) {
    if (dialog != nullptr) {
        dialog->SetItemText(id, text);
    }
}

HostPort* DialogPort(HostModalDialog* dialog) {
    return dialog != nullptr ? dialog->Port() : nullptr;
}

void DrawDialogBitmap(HostModalDialog* dialog, const char* bitmapName, Point topLeft) {
    // The port is null outside the paint message, so a call at another time draws nothing.
    HostPort* port = DialogPort(dialog);
    if (port == nullptr || bitmapName == nullptr || dialog->Module() == nullptr) {
        return;
    }
    const std::optional<ResourceBytes> png =
        dialog->Module()->FindNamed(kBitmapResource, bitmapName);
    if (!png) {
        DebugPrintf("no bitmap \"%s\" to draw", bitmapName);
        return;
    }
    // The bitmap is drawn at its own pixel size; a header PngSize rejects gives an empty
    // rectangle.
    const Point size = views::PngSize(*png);
    HostImage image;
    image.module = dialog->Module();
    image.png = *png;
    port->DrawBitmap(image, MakeRect(topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y));
}

void SetDialogTextColour(HostModalDialog* dialog, Colour colour) {
    if (dialog != nullptr) {
        dialog->SetColouringText(colour);
    }
}

// Keeps the high byte of each 16-bit channel under the tag: red 0xFFFF, green 0x8000 and blue 0
// give 0x1FF8000.
intptr_t DialogBrush(Colour colour) {
    return kBrushTag | (intptr_t(colour.red >> 8) << 16) | (intptr_t(colour.green >> 8) << 8) |
           intptr_t(colour.blue >> 8);
}

std::optional<Colour> BrushColour(intptr_t brush) {
    // The bits above the colour must equal the tag exactly, so a plain 0 from the procedure means
    // no background colour, while tagged black is still a colour.
    if ((brush & ~intptr_t(0xFFFFFF)) != kBrushTag) {
        return std::nullopt;
    }
    // Multiplying by 257 repeats the byte, so 0xFF becomes 0xFFFF and 0x80 becomes 0x8080. The low
    // byte dropped by DialogBrush does not come back.
    auto wide = [](intptr_t byte) { return uint16_t((byte & 0xFF) * 257); };
    return Colour{wide(brush >> 16), wide(brush >> 8), wide(brush)};
}

}  // namespace vel
