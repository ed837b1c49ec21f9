#pragma once

#include "velcore/Export.h"
#include "velcore/HostRecord.h"

namespace vel {

class HostDatabaseFile;

// Told of every change a store makes, so that windows showing a record can redraw.
class VEL_EXPORT StoreObserver {
public:
    virtual ~StoreObserver();
    virtual void RecordCommitted(HostRecord& record, bool isNew) = 0;
    virtual void RecordDeleted(HostRecord& record) = 0;
    // Around the notices of one transaction (an update of many records, or a single
    // commit): an observer may keep its work for the end rather than redo it for each.
    virtual void ChangesBegin(HostDatabaseFile& /*store*/) {}
    virtual void ChangesEnd(HostDatabaseFile& /*store*/) {}
};

}  // namespace vel
