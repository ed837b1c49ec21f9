#pragma once

#include <unordered_map>
#include <unordered_set>

#include "velcore/HostRecord.h"

namespace vel {

// The record objects a store has handed out: every one that points at the store
// (so that closing can detach them), and by id the one live object of each record
// (so that every window shares it).
//
// Plain pointers are enough: a record leaves both sets in its destructor
// (HostRecord::~HostRecord), so no entry outlives its object.
class LiveRecords {
public:
    void Attach(HostRecord& record) { attached_.insert(&record); }
    // Called as the record is destroyed.
    void Forget(HostRecord& record);

    // The live object of a record, or null.
    HostRecord* Find(RecordId id) const;
    // A shared reference to it, or null (also for an object that no one shares).
    RecordPtr Share(RecordId id) const;
    void Enter(HostRecord& record);
    void Leave(RecordId id);

    // Every attached record, for detaching them all.
    const std::unordered_set<HostRecord*>& Attached() const { return attached_; }
    void Clear();

private:
    std::unordered_set<HostRecord*> attached_;
    std::unordered_map<RecordId, HostRecord*> byId_;
};

}  // namespace vel
