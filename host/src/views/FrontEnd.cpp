/*
 * Supplies the defaults for what a front end does not offer, a printer that refuses every job and
 * an empty window placement, and gives access to the current front end.
 */
#include "velcore/FrontEnd.h"

#include <memory>

#include "velcore/HostPrinter.h"
#include "velcore/PrintSurface.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

namespace {

// A front end without printing: nothing to print on.
class NoPrinter : public HostPrinter {
public:
    bool IsAvailable() const override { return false; }
    bool IsLandscape() const override { return false; }
    void SetLandscape(bool /*landscape*/) override {}
    Rect PaperRect() const override { return {}; }
    Rect PageRect() const override { return {}; }
    int16_t DpiX() const override { return 72; }
    int16_t DpiY() const override { return 72; }
    bool Setup() override { return false; }
    bool Begin(std::string_view /*title*/) override { return false; }
    // There is no surface to draw on, so a caller must check for null; Error gives the reason.
    std::unique_ptr<PrintSurface> Open(std::string_view /*title*/) override { return nullptr; }
    std::string Error() const override { return "no printer is available"; }
};

}  // namespace

FrontEnd::~FrontEnd() = default;

HostPrinter& FrontEnd::Printer() {
    // One object serves all front ends that keep this default. It has no state, so a SetLandscape
    // call leaves nothing behind for the next user.
    static NoPrinter none;
    return none;
}

WindowPlacement FrontEnd::Placement(const HostView& /*view*/) const {
    return WindowPlacement(Rect{}, {});
}

FrontEnd& TheFrontEnd() {
    return HostServices::Current().Front();
}

}  // namespace vel
