/*
 * Runs a dialog whose controls come from a layout page and whose title comes from a window
 * template. Controls, radio buttons and popup positions are numbered from 1, while the vectors
 * behind them start at 0. Run calls Opened, hands over to the shell's dialog loop and returns the
 * result that EndDialog stored. Press, Choose and Type check that the dialog is still open and the
 * control enabled and visible, then change its value and call ControlChanged, or ControlPressed
 * for buttons.
 */
#include "velcore/HostLayoutDialog.h"

#include <algorithm>

#include "velcore/ErrorFrame.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostShell.h"
#include "velcore/HostTimer.h"
#include "velcore/MenuResource.h"
#include "velcore/PopupRecord.h"
#include "velcore/RectMath.h"

namespace vel {

HostLayoutDialog::HostLayoutDialog(const ResourceModule* module, uint16_t windowId,
                                   uint16_t layoutId)
    : module_(module), template_(WindowTemplate::Load(module, windowId)), title_(template_.name) {
    LoadLayout(page_, layoutId, module);
    enabled_.assign(size_t(page_.ControlCount()), true);
    // There is a slot for each control, so a control number indexes popups_ directly; controls
    // that are not popups keep an empty list.
    popups_.resize(size_t(page_.ControlCount()));
    for (int number = 1; number <= page_.ControlCount(); ++number) {
        const LayoutItem& item = page_.Control(number)->Item();
        if (item.kind != LayoutKind::kPopupMenu) {
            continue;
        }
        const PopupRecord record = PopupRecord::Load(module, item.popup);
        const MenuResource menu = MenuResource::Load(module, record.menuId);
        PopupState& popup = popups_[size_t(number - 1)];
        for (const MenuResource::Item& entry : menu.items) {
            popup.items.push_back(entry.caption);
            // Separators stay in the list as disabled items, so a position still counts the same
            // entries as the menu resource.
            popup.enabled.push_back(!entry.IsSeparator() &&
                                    (entry.flags & MenuResource::kDisabled) == 0);
        }
    }
}

HostLayoutDialog::~HostLayoutDialog() = default;

HostControl& HostLayoutDialog::Control(int number) {
    return LayoutControl(page_, number);
}

Rect HostLayoutDialog::ItemRect(int number) const {
    HostControl* control = const_cast<HostLayoutPage&>(page_).Control(number);
    // A number without a control gives an empty rectangle instead of an error.
    return control != nullptr ? RectFromLayout(control->Item().rect) : Rect{};
}

void HostLayoutDialog::EnableControl(int number, bool enabled) {
    Control(number);  // raises for a number the layout lacks
    if (enabled_[size_t(number - 1)] != enabled) {
        enabled_[size_t(number - 1)] = enabled;
        Invalidate(number);
    }
}

bool HostLayoutDialog::IsControlEnabled(int number) const {
    return number >= 1 && number <= int(enabled_.size()) && enabled_[size_t(number - 1)];
}

std::vector<std::string> HostLayoutDialog::PopupItems(int number) const {
    if (number < 1 || number > int(popups_.size())) {
        return {};
    }
    return popups_[size_t(number - 1)].items;
}

// Raises for a popup or position that does not exist, whereas IsPopupItemEnabled answers false for
// the same numbers.
void HostLayoutDialog::EnablePopupItem(int number, int position, bool enabled) {
    if (number < 1 || number > int(popups_.size())) {
        RaiseError(kErrBadArgument, nullptr, "popup " + std::to_string(number));
    }
    PopupState& popup = popups_[size_t(number - 1)];
    if (position < 1 || position > int(popup.items.size())) {
        RaiseError(kErrBadArgument, nullptr,
                   "item " + std::to_string(position) + " of popup " + std::to_string(number));
    }
    popup.enabled[size_t(position - 1)] = enabled;
    Invalidate(number);
}

bool HostLayoutDialog::IsPopupItemEnabled(int number, int position) const {
    if (number < 1 || number > int(popups_.size())) {
        return false;
    }
    const PopupState& popup = popups_[size_t(number - 1)];
    return position >= 1 && position <= int(popup.items.size()) &&
           popup.enabled[size_t(position - 1)];
}

void HostLayoutDialog::EnableRadioButton(int number, int button, bool enabled) {
    HostControl& group = Control(number);
    if (group.Button(button) == nullptr) {
        RaiseError(kErrBadArgument, nullptr,
                   "button " + std::to_string(button) + " of control " + std::to_string(number));
    }
    const std::pair<int, int> key{number, button};
    // Taking the pair out first keeps it from being listed twice, so one later enable undoes any
    // number of disables.
    std::erase(disabledButtons_, key);
    if (!enabled) {
        disabledButtons_.push_back(key);
    }
    Invalidate(number);
}

bool HostLayoutDialog::IsRadioButtonEnabled(int number, int button) const {
    return IsControlEnabled(number) &&
           std::find(disabledButtons_.begin(), disabledButtons_.end(),
                     std::pair<int, int>{number, button}) == disabledButtons_.end();
}

void HostLayoutDialog::SetFocus(int number) {
    // Number 0 means that no field has the focus; a control that is not an edit field leaves the
    // focus where it was.
    if (number != 0 && Control(number).Kind() != LayoutKind::kEditField) {
        return;
    }
    if (number == focus_) {
        return;
    }
    const int from = focus_;
    // Stored before the notice goes out, so a FocusChanged handler sees the new focus, and asking
    // for the same field again from there does nothing.
    focus_ = number;
    FocusChanged(from, number);
}

void HostLayoutDialog::Invalidate(int number) {
    if (onInvalidate) {
        // The copy keeps the function alive if the callback replaces or clears onInvalidate while
        // it runs.
        auto tell = onInvalidate;
        tell(number);
    }
}

int16_t HostLayoutDialog::Run() {
    Opened();
    // Opened may already have ended the dialog; the loop is then skipped and its result is kept.
    if (!ended_) {
        TheShell().Dialogs().RunDialog(*this);
    }
    // If the loop returns without a call to EndDialog, the result is 0.
    if (!ended_) {
        EndDialog(0);
    }
    Release();
    return result_;
}

// Only records the outcome; a second call replaces the result of the first.
void HostLayoutDialog::EndDialog(int16_t result) {
    ended_ = true;
    result_ = result;
}

void HostLayoutDialog::Press(int number, int button) {
    if (ended_ || !IsControlEnabled(number) || !Control(number).IsVisible()) {
        return;
    }
    HostControl& control = Control(number);
    switch (control.Kind()) {
        case LayoutKind::kPushButton:
        case LayoutKind::kPictureButton:
            repeatCount_ = 1;
            ControlPressed(number);
            break;
        case LayoutKind::kCheckBox:
            // Any value other than 0 counts as checked and becomes 0.
            control.SetValue(control.Value() != 0 ? 0 : 1);
            ControlChanged(number);
            break;
        case LayoutKind::kRadioGroup:
            // A radio group's value is the button's own number, from 1, and pressing the chosen
            // button again reports no change.
            if (button >= 1 && button <= control.ButtonCount() && button != control.Value() &&
                IsRadioButtonEnabled(number, button)) {
                control.SetValue(int16_t(button));
                ControlChanged(number);
            }
            break;
        default:
            break;
    }
}

void HostLayoutDialog::Hold(int number) {
    if (ended_ || !IsControlEnabled(number) ||
        Control(number).Kind() != LayoutKind::kPictureButton) {
        return;
    }
    Release();
    // Set before Press, so that if the handler calls Release, held_ is back at 0 and the timer
    // started below does nothing on its ticks.
    held_ = number;
    Press(number);
    repeat_ = NewTimer(100, [this](HostTimer& timer) {
        // As a picture button: repeats after 400 ms, every 100 ms of the tick's time.
        if (timer.Ticks() < 4 || held_ == 0 || ended_) {
            return;
        }
        ++repeatCount_;
        ControlPressed(held_);
    });
}

void HostLayoutDialog::Release() {
    held_ = 0;
    repeat_.reset();
}

void HostLayoutDialog::Choose(int number, int position) {
    if (ended_ || !IsControlEnabled(number) || !Control(number).IsVisible()) {
        return;
    }
    HostControl& control = Control(number);
    const bool isList = control.Kind() == LayoutKind::kList;
    // A list is checked against its own entries, anything else against the popup table. A control
    // that is neither has no popup items, so the call ends here.
    if (isList ? position < 1 || position > int(control.Entries().size())
               : !IsPopupItemEnabled(number, position)) {
        return;
    }
    if (control.Value() == position - 1) {
        return;
    }
    // The value counts from 0, unlike a radio group's: choosing position 3 stores 2.
    control.SetValue(int16_t(position - 1));
    ControlChanged(number);
}

void HostLayoutDialog::Type(int number, std::string_view text) {
    if (ended_ || !IsControlEnabled(number) || Control(number).Kind() != LayoutKind::kEditField ||
        !Control(number).IsVisible()) {
        return;
    }
    // The focus moves first, so FocusChanged comes before ControlChanged. The text given replaces
    // the field's whole content, and the change is reported even if the text is the same.
    SetFocus(number);
    Control(number).SetText(text);
    ControlChanged(number);
}

void HostLayoutDialog::PressAt(const HostEvent& event) {
    if (!ended_) {
        ItemEvent(event);
    }
}

void HostLayoutDialog::Paint(HostPort& port) {
    for (int number = 1; number <= page_.ControlCount(); ++number) {
        DrawItem(port, number, ItemRect(number));
    }
}

void HostLayoutDialog::Opened() {}

// By default a button closes the dialog with its own number, so pressing control 2 makes Run
// return 2.
void HostLayoutDialog::ControlPressed(int number) {
    EndDialog(int16_t(number));
}

void HostLayoutDialog::ControlChanged(int /*number*/) {}

void HostLayoutDialog::FocusChanged(int /*from*/, int /*to*/) {}

void HostLayoutDialog::DrawItem(HostPort& /*port*/, int /*number*/, Rect /*rect*/) {}

bool HostLayoutDialog::ItemEvent(const HostEvent& /*event*/) {
    return false;
}

}  // namespace vel
