#pragma once

#include "velcore/HostDatabaseFile.h"
#include "velcore/StoreSync.h"

namespace vel {

class StoreImpl;

// The merge of MergeStores, with access to the stores' insides.
class StoreMerge {
public:
    StoreMerge(HostDatabaseFile& a, HostDatabaseFile& b) : a_(a), b_(b) {}
    int16_t Run(const SyncProgress& progress, SyncReport& report);

private:
    static StoreImpl& Impl(HostDatabaseFile& store) { return *store.impl_; }

    HostDatabaseFile& a_;
    HostDatabaseFile& b_;
};

}  // namespace vel
