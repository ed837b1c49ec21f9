#pragma once

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "velcore/HostRecord.h"

namespace vel {

// The record objects a store has handed out: every one that points at the store
// (so that closing can detach them), and by id the one live object of each record
// (so that every window shares it). A record is in one of two places: by its id once
// it has one in the file, or among the others (new, or deleted) until then, so that
// a record read from the file costs one entry.
//
// Plain pointers are enough: a record leaves in its destructor
// (HostRecord::~HostRecord), so no entry outlives its object.
class LiveRecords {
public:
    // A new record that has no id in the file yet.
    void Attach(HostRecord& record) { others_.insert(&record); }
    // Called as the record is destroyed.
    void Forget(HostRecord& record);

    // The live object of a record, or null.
    HostRecord* Find(RecordId id) const;
    // A shared reference to it, or null (also for an object that no one shares).
    RecordPtr Share(RecordId id) const;
    // The record is the live object of its id now.
    void Enter(HostRecord& record);
    // The object of that id is no longer the file's record (deleted, or its insert
    // rolled back); it stays attached.
    void Leave(RecordId id);

    // Every attached record, for detaching them all.
    void ForEach(const std::function<void(HostRecord&)>& visit) const;
    void Clear();

private:
    std::unordered_map<RecordId, HostRecord*> byId_;
    std::unordered_set<HostRecord*> others_;
};

}  // namespace vel
