#include "velcore/FrontEnd.h"

#include "velcore/runtime/HostServices.h"

namespace vel {

FrontEnd::~FrontEnd() = default;

FrontEnd& TheFrontEnd() {
    return HostServices::Current().Front();
}

}  // namespace vel
