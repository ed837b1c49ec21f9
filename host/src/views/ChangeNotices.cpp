/*
 * Tells watchers when a record is added, changed or deleted. Watchers register for one record or a
 * whole store; bySubject_ leads from a subject to its watchers and byWatcher_ back, so the two
 * must change together. ChangesBegin and ChangesEnd mark a delivery, and the record notices in
 * between run through Announce, which notes in heard_ whom it told. When the last open delivery
 * ends, EndDelivery calls ChangesEnded on those still registered. Watchers may change
 * registrations from inside these calls, so lists are copied and registrations checked again
 * before use.
 */
#include "velcore/ChangeNotices.h"

#include <algorithm>

#include "velcore/HostDatabaseFile.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

ChangeNotices& TheNotices() {
    return HostServices::Current().Notices();
}

void AnnounceRecordChange(HostRecord& record, RecordChange change) {
    TheNotices().Announce(record, change);
}

// Each store still listed is called here, so a store must be forgotten before it is destroyed.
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
    // A store forgotten while its notices go out tells no end of them.
    const bool wasDelivering = Delivering();
    // Takes out all entries of the store, nested ones too. A later ChangesEnd finds none and
    // returns, so the delivery is not ended twice.
    std::erase(delivering_, &store);
    if (wasDelivering && !Delivering()) {
        EndDelivery();
    }
    // Looked up only now, because a watcher told by EndDelivery may have changed bySubject_ and
    // left an earlier iterator invalid.
    auto watches = bySubject_.find(&store);
    if (watches == bySubject_.end()) {
        return;
    }
    const std::vector<Registration> dropped = std::move(watches->second);
    bySubject_.erase(watches);
    for (const Registration& watch : dropped) {
        std::erase(byWatcher_[watch.watcher], static_cast<const void*>(&store));
    }
}

void ChangeNotices::WatchRecord(const HostRecord& record, RecordWatcher& watcher) {
    Add(&record, watcher);
}

void ChangeNotices::UnwatchRecord(const HostRecord& record, RecordWatcher& watcher) {
    Remove(&record, watcher);
}

void ChangeNotices::WatchStore(const HostDatabaseFile& store, RecordWatcher& watcher) {
    Add(&store, watcher);
}

void ChangeNotices::UnwatchStore(const HostDatabaseFile& store, RecordWatcher& watcher) {
    Remove(&store, watcher);
}

void ChangeNotices::UnwatchAll(RecordWatcher& watcher) {
    auto subjects = byWatcher_.find(&watcher);
    if (subjects == byWatcher_.end()) {
        return;
    }
    for (const void* subject : subjects->second) {
        auto watches = bySubject_.find(subject);
        if (watches == bySubject_.end()) {
            continue;
        }
        std::erase_if(watches->second, [&](const auto& w) { return w.watcher == &watcher; });
        if (watches->second.empty()) {
            bySubject_.erase(watches);
        }
    }
    byWatcher_.erase(subjects);
    // Otherwise an object registered later at the same address could get a ChangesEnded for a
    // delivery it heard nothing of.
    std::erase(heard_, &watcher);
}

bool ChangeNotices::IsWatching(const HostRecord& record, const RecordWatcher& watcher) const {
    return Has(&record, watcher);
}

void ChangeNotices::Add(const void* subject, RecordWatcher& watcher) {
    if (Has(subject, watcher)) {
        return;
    }
    // The serial only grows, so it gives the order of telling and marks this one registration; a
    // watcher that leaves and returns gets a new one.
    bySubject_[subject].push_back({subject, &watcher, nextSerial_++});
    byWatcher_[&watcher].push_back(subject);
}

void ChangeNotices::Remove(const void* subject, RecordWatcher& watcher) {
    auto watches = bySubject_.find(subject);
    if (watches == bySubject_.end()) {
        return;
    }
    std::erase_if(watches->second, [&](const auto& w) { return w.watcher == &watcher; });
    if (watches->second.empty()) {
        bySubject_.erase(watches);
    }
    auto subjects = byWatcher_.find(&watcher);
    if (subjects != byWatcher_.end()) {
        std::erase(subjects->second, subject);
        if (subjects->second.empty()) {
            byWatcher_.erase(subjects);
        }
    }
}

bool ChangeNotices::Has(const void* subject, const RecordWatcher& watcher) const {
    auto watches = bySubject_.find(subject);
    if (watches == bySubject_.end()) {
        return false;
    }
    return std::any_of(watches->second.begin(), watches->second.end(),
                       [&](const auto& w) { return w.watcher == &watcher; });
}

// Compares serials, not watcher pointers: the watcher may be gone and another may stand at its
// address. Announce asks just before each call, as a watcher told earlier may have ended this
// registration.
bool ChangeNotices::StillRegistered(const Registration& watch) const {
    auto watches = bySubject_.find(watch.subject);
    if (watches == bySubject_.end()) {
        return false;
    }
    return std::any_of(watches->second.begin(), watches->second.end(),
                       [&](const auto& w) { return w.serial == watch.serial; });
}

void ChangeNotices::Announce(HostRecord& record, RecordChange change) {
    // Who hears it is settled before anyone is told: the watchers of the record and of
    // its store, each once, in the order of its first registration.
    std::vector<Registration> told;
    for (const void* subject :
         {static_cast<const void*>(&record), static_cast<const void*>(record.Store())}) {
        auto watches = subject != nullptr ? bySubject_.find(subject) : bySubject_.end();
        if (watches != bySubject_.end()) {
            told.insert(told.end(), watches->second.begin(), watches->second.end());
        }
    }
    // A watcher with serial 3 on the store and 7 on the record stands in told twice. Sorting puts
    // 3 first and the loop below drops 7, so it is told once, ahead of a watcher with serial 5.
    std::sort(told.begin(), told.end(),
              [](const auto& a, const auto& b) { return a.serial < b.serial; });
    std::vector<Registration> once;
    for (const auto& watch : told) {
        const bool again = std::any_of(once.begin(), once.end(), [&](const auto& other) {
            return other.watcher == watch.watcher;
        });
        if (!again) {
            once.push_back(watch);
        }
    }
    // Keep the record alive while watchers drop their references to it.
    RecordPtr keep = record.weak_from_this().lock();
    for (const auto& watch : once) {
        if (StillRegistered(watch)) {
            // Noted before the call, so that a watcher calling UnwatchAll from RecordChanged comes
            // off heard_ again. Outside a delivery nothing is noted and no ChangesEnded follows.
            if (Delivering() &&
                std::find(heard_.begin(), heard_.end(), watch.watcher) == heard_.end()) {
                heard_.push_back(watch.watcher);
            }
            watch.watcher->RecordChanged(record, change);
        }
    }
}

// Deliveries can nest when a watcher commits during one, so a store may be listed twice. Each
// ChangesEnd takes out one entry, and only the last one leads to EndDelivery.
void ChangeNotices::ChangesBegin(HostDatabaseFile& store) {
    delivering_.push_back(&store);
}

void ChangeNotices::ChangesEnd(HostDatabaseFile& store) {
    const auto found = std::find(delivering_.begin(), delivering_.end(), &store);
    if (found == delivering_.end()) {
        return;
    }
    delivering_.erase(found);
    if (!Delivering()) {
        EndDelivery();
    }
}

void ChangeNotices::EndDelivery() {
    // A watcher told here may commit again, starting a delivery of its own.
    const std::vector<RecordWatcher*> heard = std::move(heard_);
    // heard_ must be empty before the first watcher is told: a delivery started from ChangesEnded
    // collects its own watchers here and would otherwise tell these again.
    heard_.clear();
    for (RecordWatcher* watcher : heard) {
        // One that ended its registrations meanwhile may be gone.
        if (byWatcher_.contains(watcher)) {
            watcher->ChangesEnded();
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
