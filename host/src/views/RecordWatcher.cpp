#include "velcore/RecordWatcher.h"

#include "velcore/ChangeNotices.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {

RecordWatcher::~RecordWatcher() {
    // After the host has gone there is nothing left to unregister from.
    if (HostEnvironment::Exists()) {
        TheNotices().UnwatchAll(*this);
    }
}

}  // namespace vel
