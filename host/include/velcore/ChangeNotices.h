#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"
#include "velcore/RecordWatcher.h"
#include "velcore/StoreObserver.h"

namespace vel {

class HostDatabaseFile;

// The host's change notices: when a store commits or deletes a record, every watcher
// of that record and every watcher of that store hears of it, each once, in the
// order they registered; nobody else does.
//
// The notices observe the stores of open documents (HostDocument::SetStore does it);
// a store used outside a document is observed with ObserveStore and must be left with
// ForgetStore before it is destroyed. Watchers may register and unregister (also
// themselves and others) while a notice goes out; one unregistered before its turn
// hears nothing.
class VEL_EXPORT ChangeNotices : private StoreObserver {
public:
    ChangeNotices() = default;
    ~ChangeNotices() override;
    ChangeNotices(const ChangeNotices&) = delete;
    ChangeNotices& operator=(const ChangeNotices&) = delete;

    void ObserveStore(HostDatabaseFile& store);
    // Stops observing and drops the store's watchers.
    void ForgetStore(HostDatabaseFile& store);

    // Registering twice is registering once.
    void WatchRecord(const HostRecord& record, RecordWatcher& watcher);
    void UnwatchRecord(const HostRecord& record, RecordWatcher& watcher);
    void WatchStore(const HostDatabaseFile& store, RecordWatcher& watcher);
    void UnwatchStore(const HostDatabaseFile& store, RecordWatcher& watcher);
    // Ends every registration of the watcher.
    void UnwatchAll(RecordWatcher& watcher);
    bool IsWatching(const HostRecord& record, const RecordWatcher& watcher) const;

    // Tells the watchers of the record (and of its store) without a commit: what the
    // plug-ins call "announce the change to the windows".
    void Announce(HostRecord& record, RecordChange change = RecordChange::kChanged);
    // Whether the notices of a store's transaction are going out: each watcher that
    // hears one hears ChangesEnded after the last.
    bool Delivering() const { return !delivering_.empty(); }

private:
    void RecordCommitted(HostRecord& record, bool isNew) override;
    void RecordDeleted(HostRecord& record) override;
    void ChangesBegin(HostDatabaseFile& store) override;
    void ChangesEnd(HostDatabaseFile& store) override;
    // Tells ChangesEnded to the watchers that heard a notice of the transactions.
    void EndDelivery();

    struct Registration {
        const void* subject;  // a HostRecord or a HostDatabaseFile
        RecordWatcher* watcher;
        uint64_t serial;
    };
    void Add(const void* subject, RecordWatcher& watcher);
    void Remove(const void* subject, RecordWatcher& watcher);
    bool Has(const void* subject, const RecordWatcher& watcher) const;
    bool StillRegistered(const Registration& watch) const;

    // Indexed both ways: a list window watches thousands of records, and each line
    // comes and goes on its own.
    std::unordered_map<const void*, std::vector<Registration>> bySubject_;
    std::unordered_map<const RecordWatcher*, std::vector<const void*>> byWatcher_;
    std::vector<HostDatabaseFile*> stores_;
    // The stores whose notices are going out (one entry a delivery: a watcher may
    // commit while it is told), and who heard of them.
    std::vector<const HostDatabaseFile*> delivering_;
    std::vector<RecordWatcher*> heard_;
    uint64_t nextSerial_ = 1;
};

VEL_EXPORT ChangeNotices& TheNotices();
// Announce to every window that shows the record.
VEL_EXPORT void AnnounceRecordChange(HostRecord& record,
                                     RecordChange change = RecordChange::kChanged);

}  // namespace vel
