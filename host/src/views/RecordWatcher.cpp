/*
 * Drops a watcher's registrations on destruction, so no notice reaches a dead object.
 */
#include "velcore/RecordWatcher.h"

#include "velcore/ChangeNotices.h"

namespace vel {

RecordWatcher::~RecordWatcher() {
    TheNotices().UnwatchAll(*this);
}

}  // namespace vel
