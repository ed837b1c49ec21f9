/*
 * Keeps each attached record object in either the map by id or the set of others, moving it as its
 * id gains or loses its place in the file.
 */
#include "store/LiveRecords.h"

namespace vel {

void LiveRecords::Forget(HostRecord& record) {
    auto found = byId_.find(record.Id());
    // Another object may have taken over this id in Enter; its entry must survive.
    if (found != byId_.end() && found->second == &record) {
        byId_.erase(found);
        return;
    }
    others_.erase(&record);
}

HostRecord* LiveRecords::Find(RecordId id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

RecordPtr LiveRecords::Share(RecordId id) const {
    HostRecord* record = Find(id);
    // lock gives null once the last shared reference is gone, even before the destructor reaches
    // Forget.
    return record == nullptr ? nullptr : record->weak_from_this().lock();
}

void LiveRecords::Enter(HostRecord& record) {
    if (!others_.empty()) {
        others_.erase(&record);
    }
    auto [at, added] = byId_.emplace(record.Id(), &record);
    if (!added && at->second != &record) {
        // Another object held the id; it stays attached, among the others.
        others_.insert(at->second);
        at->second = &record;
    }
}

void LiveRecords::Leave(RecordId id) {
    auto found = byId_.find(id);
    if (found == byId_.end()) {
        return;
    }
    others_.insert(found->second);
    byId_.erase(found);
}

// visit must not attach, move or destroy records, which would change the containers under these
// loops.
void LiveRecords::ForEach(const std::function<void(HostRecord&)>& visit) const {
    for (const auto& [id, record] : byId_) {
        visit(*record);
    }
    for (HostRecord* record : others_) {
        visit(*record);
    }
}

void LiveRecords::Clear() {
    byId_.clear();
    others_.clear();
}

}  // namespace vel
