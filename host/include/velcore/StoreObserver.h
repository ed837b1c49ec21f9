#pragma once

#include "velcore/Export.h"
#include "velcore/HostRecord.h"

namespace vel {

// Told of every change a store makes, so that windows showing a record can redraw.
class VEL_EXPORT StoreObserver {
public:
    virtual ~StoreObserver();
    virtual void RecordCommitted(HostRecord& record, bool isNew) = 0;
    virtual void RecordDeleted(HostRecord& record) = 0;
};

}  // namespace vel
