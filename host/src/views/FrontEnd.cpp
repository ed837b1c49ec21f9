#include "velcore/FrontEnd.h"

#include "velcore/runtime/HostServices.h"

namespace vel {

FrontEnd::~FrontEnd() = default;

WindowPlacement FrontEnd::Placement(const HostView& /*view*/) const {
    return WindowPlacement(Rect{}, {});
}

FrontEnd& TheFrontEnd() {
    return HostServices::Current().Front();
}

}  // namespace vel
