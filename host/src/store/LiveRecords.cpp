#include "store/LiveRecords.h"

namespace vel {

void LiveRecords::Forget(HostRecord& record) {
    attached_.erase(&record);
    auto found = byId_.find(record.Id());
    if (found != byId_.end() && found->second == &record) {
        byId_.erase(found);
    }
}

HostRecord* LiveRecords::Find(RecordId id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

RecordPtr LiveRecords::Share(RecordId id) const {
    HostRecord* record = Find(id);
    return record == nullptr ? nullptr : record->weak_from_this().lock();
}

void LiveRecords::Enter(HostRecord& record) {
    attached_.insert(&record);
    byId_[record.Id()] = &record;
}

void LiveRecords::Leave(RecordId id) {
    byId_.erase(id);
}

void LiveRecords::Clear() {
    attached_.clear();
    byId_.clear();
}

}  // namespace vel
