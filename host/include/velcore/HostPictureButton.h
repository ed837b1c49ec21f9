#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "velcore/Export.h"
#include "velcore/HostViewPane.h"
#include "velcore/ResourceModule.h"

namespace vel {

class HostTimer;

// A button drawn from three picture slices of a module: up, down (while pressed or,
// for a toggle, while on) and disabled, usually ids ending in 00, 01 and 02. The frame
// takes the up picture's size unless set.
//
// A push button acts when pressed. A repeating button acts at once and again while it
// is held (after kRepeatDelay, then every kRepeatPeriod milliseconds of the host's
// clock); RepeatCount tells the action how many steps this press has made so far (1
// for the first). A toggle flips its state at each press and then acts.
class VEL_EXPORT HostPictureButton : public HostViewPane {
public:
    enum class Mode : uint8_t { kPush, kRepeat, kToggle };
    static constexpr int kRepeatDelay = 400;
    static constexpr int kRepeatPeriod = 100;

    HostPictureButton(HostView& view, Point topLeft, const ResourceModule* module,
                      uint16_t upPicture, uint16_t downPicture, uint16_t disabledPicture,
                      Mode mode = Mode::kPush);
    ~HostPictureButton() override;

    Mode GetMode() const { return mode_; }
    uint16_t UpPicture() const { return up_; }
    bool IsOn() const { return on_; }
    // Sets a toggle's state without acting.
    void SetOn(bool on);
    bool IsHeld() const { return held_; }
    int RepeatCount() const { return repeatCount_; }

    std::function<void(HostPictureButton&)> onPress;

    bool Press(const HostEvent& event) override;
    bool Release(const HostEvent& event) override;
    bool PointerMoved(const HostEvent& event) override;
    void Draw(HostPort& port, Rect area) override;

private:
    void Act();
    void StopRepeat();

    const ResourceModule* module_;
    uint16_t up_, down_, disabled_;
    Mode mode_;
    bool on_ = false;
    bool held_ = false;
    bool inside_ = false;
    int repeatCount_ = 0;
    uint64_t pressedAt_ = 0;
    std::unique_ptr<HostTimer> repeat_;
};

}  // namespace vel
