#include "velcore/ChangeNotices.h"

#include <algorithm>

#include "velcore/HostDatabaseFile.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {

ChangeNotices& TheNotices() {
    return HostEnvironment::Current().Notices();
}

void AnnounceRecordChange(HostRecord& record, RecordChange change) {
    TheNotices().Announce(record, change);
}

ChangeNotices::~ChangeNotices() {
    for (HostDatabaseFile* store : stores_) {
        store->RemoveObserver(this);
    }
}

void ChangeNotices::ObserveStore(HostDatabaseFile& store) {
    if (std::find(stores_.begin(), stores_.end(), &store) != stores_.end()) {
        return;
    }
    store.AddObserver(this);
    stores_.push_back(&store);
}

void ChangeNotices::ForgetStore(HostDatabaseFile& store) {
    auto found = std::find(stores_.begin(), stores_.end(), &store);
    if (found == stores_.end()) {
        return;
    }
    store.RemoveObserver(this);
    stores_.erase(found);
    std::erase_if(watches_, [&store](const Watch& watch) { return watch.subject == &store; });
}

void ChangeNotices::WatchRecord(const HostRecord& record, RecordWatcher& watcher) {
    if (IsWatching(record, watcher)) {
        return;
    }
    watches_.push_back({&record, &watcher, nextSerial_++});
}

void ChangeNotices::UnwatchRecord(const HostRecord& record, RecordWatcher& watcher) {
    std::erase_if(watches_, [&](const Watch& watch) {
        return watch.subject == &record && watch.watcher == &watcher;
    });
}

void ChangeNotices::WatchStore(const HostDatabaseFile& store, RecordWatcher& watcher) {
    const bool known = std::any_of(watches_.begin(), watches_.end(), [&](const Watch& watch) {
        return watch.subject == &store && watch.watcher == &watcher;
    });
    if (!known) {
        watches_.push_back({&store, &watcher, nextSerial_++});
    }
}

void ChangeNotices::UnwatchStore(const HostDatabaseFile& store, RecordWatcher& watcher) {
    std::erase_if(watches_, [&](const Watch& watch) {
        return watch.subject == &store && watch.watcher == &watcher;
    });
}

void ChangeNotices::UnwatchAll(RecordWatcher& watcher) {
    std::erase_if(watches_, [&](const Watch& watch) { return watch.watcher == &watcher; });
}

bool ChangeNotices::IsWatching(const HostRecord& record, const RecordWatcher& watcher) const {
    return std::any_of(watches_.begin(), watches_.end(), [&](const Watch& watch) {
        return watch.subject == &record && watch.watcher == &watcher;
    });
}

void ChangeNotices::Announce(HostRecord& record, RecordChange change) {
    const void* store = record.Store();
    // Who hears it is settled before anyone is told; each watcher once, in the order
    // of its first registration.
    std::vector<Watch> told;
    for (const Watch& watch : watches_) {
        if (watch.subject != &record && (store == nullptr || watch.subject != store)) {
            continue;
        }
        const bool again = std::any_of(told.begin(), told.end(), [&](const Watch& other) {
            return other.watcher == watch.watcher;
        });
        if (!again) {
            told.push_back(watch);
        }
    }
    // Keep the record alive while watchers drop their references to it.
    RecordPtr keep = record.weak_from_this().lock();
    for (const Watch& watch : told) {
        const bool stillThere = std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) {
            return w.serial == watch.serial;
        });
        if (stillThere) {
            watch.watcher->RecordChanged(record, change);
        }
    }
}

void ChangeNotices::RecordCommitted(HostRecord& record, bool isNew) {
    Announce(record, isNew ? RecordChange::kAdded : RecordChange::kChanged);
}

void ChangeNotices::RecordDeleted(HostRecord& record) {
    Announce(record, RecordChange::kDeleted);
}

}  // namespace vel
