/*
 * Keeps the launch buttons that modules add and runs their actions. Adding or removing buttons
 * goes through Changed, which tells the front end first and then onChange, if set.
 */
#include "velcore/LaunchPad.h"

#include <algorithm>

#include "velcore/ErrorFrame.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostDesktop.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

LaunchPad& TheLaunchPad() {
    return HostServices::Current().Pad();
}

void LaunchButton::Bind(const void* receiver, std::function<void()> action) {
    receiver_ = receiver;
    action_ = std::move(action);
}

bool LaunchButton::Press() {
    // An unbound button reports the press as unused.
    if (!action_) {
        return false;
    }
    // A copy, so that the action may rebind the button.
    std::function<void()> action = action_;
    if (Guarded(nullptr, [&] { action(); })) {
        ReportError();
    }
    // Objects the action set aside for deletion are released once it has returned.
    TheDesktop().FlushDeferred();
    return true;
}

LaunchButton& LaunchPad::AddLaunchButton(const ResourceModule* module, uint16_t up, uint16_t down,
                                         uint16_t disabled) {
    // Each button is allocated on its own, so the returned reference survives growth of the
    // vector. It ends when RemoveButtonsOf drops the module's buttons.
    buttons_.push_back(std::make_unique<LaunchButton>(module, up, down, disabled));
    LaunchButton& added = *buttons_.back();
    Changed();
    return added;
}

void LaunchPad::RemoveButtonsOf(const ResourceModule* module) {
    std::erase_if(buttons_, [module](const auto& button) { return button->Module() == module; });
    Changed();
}

void LaunchPad::Changed() {
    TheFrontEnd().LaunchPadChanged();
    if (onChange) {
        onChange();
    }
}

LaunchButton* LaunchPad::FindButton(const ResourceModule* module, uint16_t up) const {
    for (const auto& button : buttons_) {
        if (button->Module() == module && button->UpPicture() == up) {
            return button.get();
        }
    }
    return nullptr;
}

}  // namespace vel
