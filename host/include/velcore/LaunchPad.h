#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

// A picture button of the launch pad, drawn from three picture slices of its module.
class VEL_EXPORT LaunchButton {
public:
    LaunchButton(const ResourceModule* module, uint16_t up, uint16_t down, uint16_t disabled)
        : module_(module), up_(up), down_(down), disabled_(disabled) {}

    const ResourceModule* Module() const { return module_; }
    uint16_t UpPicture() const { return up_; }
    uint16_t DownPicture() const { return down_; }
    uint16_t DisabledPicture() const { return disabled_; }

    // What a press does; receiver names the object that bound it.
    void Bind(const void* receiver, std::function<void()> action);
    bool IsBound() const { return static_cast<bool>(action_); }
    const void* Receiver() const { return receiver_; }
    // Runs the action; false when the button is unbound.
    bool Press();

private:
    const ResourceModule* module_;
    uint16_t up_, down_, disabled_;
    const void* receiver_ = nullptr;
    std::function<void()> action_;
};

class VEL_EXPORT LaunchPad {
public:
    // The new button, owned by the pad.
    LaunchButton& AddLaunchButton(const ResourceModule* module, uint16_t up, uint16_t down,
                                  uint16_t disabled);
    void RemoveButtonsOf(const ResourceModule* module);
    const std::vector<std::unique_ptr<LaunchButton>>& Buttons() const { return buttons_; }
    // The button whose up picture is the given id, null when none.
    LaunchButton* FindButton(const ResourceModule* module, uint16_t up) const;

    std::function<void()> onChange;

private:
    void Changed();
    std::vector<std::unique_ptr<LaunchButton>> buttons_;
};

VEL_EXPORT LaunchPad& TheLaunchPad();

}  // namespace vel
