#include <exception>

#include "velcore/Diagnostics.h"
#include "velcore/ErrorCodes.h"
#include "velcore/HostDatabaseFile.h"

namespace vel {

StoreUpdate::StoreUpdate(HostDatabaseFile& store, int flags)
    : store_(store),
      status_(store.BeginUpdate(flags)),
      open_(status_ == kNoError),
      uncaught_(std::uncaught_exceptions()) {}

StoreUpdate::~StoreUpdate() {
    if (!open_) {
        return;
    }
    // Left by an error: nothing of the update stays. Left normally: it is kept.
    if (std::uncaught_exceptions() > uncaught_) {
        store_.CancelUpdate();
        return;
    }
    // A destructor cannot hand the status on; End() is there for callers who need it.
    const int16_t status = store_.EndUpdate();
    if (status != kNoError) {
        DebugPrintf("store %s: an update failed to commit (%d)", store_.Path().c_str(), status);
    }
}

int16_t StoreUpdate::End() {
    if (!open_) {
        return status_;
    }
    open_ = false;
    status_ = store_.EndUpdate();
    return status_;
}

}  // namespace vel
