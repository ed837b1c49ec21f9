#pragma once

#include "velcore/Export.h"
#include "velcore/HostRecord.h"

namespace vel {

// What happened to a record, as the change notices tell it.
enum class RecordChange : uint8_t {
    kAdded,    // committed for the first time
    kChanged,  // committed again, or announced as changed
    kDeleted   // deleted from its store
};

// Anything that shows records and must hear when they change: windows, list boxes.
// Registrations go through ChangeNotices and end at the latest with the watcher.
class VEL_EXPORT RecordWatcher {
public:
    RecordWatcher() = default;
    // Ends every registration of this watcher.
    virtual ~RecordWatcher();
    RecordWatcher(const RecordWatcher&) = delete;
    RecordWatcher& operator=(const RecordWatcher&) = delete;

    virtual void RecordChanged(HostRecord& record, RecordChange change) = 0;
    // After the last notice of a store's transaction, to every watcher that heard one
    // of them: a watcher told of many changes at once (ChangeNotices::Delivering) may
    // keep its work, a reload say, for here.
    virtual void ChangesEnded() {}
};

}  // namespace vel
