#include "velcore/RecordWatcher.h"

#include "velcore/ChangeNotices.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {

RecordWatcher::~RecordWatcher() {
    TheNotices().UnwatchAll(*this);
}

}  // namespace vel
