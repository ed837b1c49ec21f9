#include "velcore/FrontEnd.h"

#include "velcore/runtime/HostEnvironment.h"

namespace vel {

FrontEnd::~FrontEnd() = default;

FrontEnd& TheFrontEnd() {
    return HostEnvironment::Current().Front();
}

}  // namespace vel
