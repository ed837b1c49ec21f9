// What synchronization with a server reads of a store and writes to it (StoreRemote.h).

#include "velcore/StoreRemote.h"

#include <unordered_set>

#include "store/RandomIdentity.h"
#include "store/StoreImpl.h"
#include "velcore/HostDatabaseFile.h"

namespace vel {

// Commit ignores a given identity of any other length and keeps a random one, so the two constants
// must agree.
static_assert(StoreRemote::kIdentityBytes == kIdentityBytes);

// Leaves out a deletion whose identity a record carries again. If the tombstone of id 4 and the
// record with id 9 share an identity, only 9 is returned. The set is filled in a pass of its own
// because the second pass moves the identities away.
std::vector<StoreRemote::Entry> StoreRemote::Entries() {
    std::vector<StoreImpl::SyncRow> rows = store_.impl_->SyncRows();
    std::unordered_set<std::string> live;
    for (const StoreImpl::SyncRow& row : rows) {
        if (!row.deleted) {
            live.insert(row.identity);
        }
    }
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (StoreImpl::SyncRow& row : rows) {
        if (row.deleted && live.count(row.identity) != 0) {
            continue;
        }
        entries.push_back({std::move(row.identity), row.id, std::move(row.data), row.stamp,
                           row.deleted});
    }
    return entries;
}

// No value means that the log of changes could not be read; an empty list means that nothing
// changed.
std::optional<std::vector<StoreRemote::Entry>> StoreRemote::EntriesSince(int64_t stamp) {
    std::optional<std::vector<StoreImpl::SyncRow>> rows = store_.impl_->SyncRowsSince(stamp);
    if (!rows) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    entries.reserve(rows->size());
    for (StoreImpl::SyncRow& row : *rows) {
        entries.push_back({std::move(row.identity), row.id, std::move(row.data), row.stamp, row.deleted});
    }
    return entries;
}

int64_t StoreRemote::Stamp() {
    return store_.impl_->CommittedStamp();
}

int64_t StoreRemote::TimeOfStamp(int64_t stamp) {
    return store_.impl_->TimeOfStamp(stamp);
}

// A name that is not stored gives an empty text.
std::string StoreRemote::Note(const std::string& name) {
    return store_.impl_->ReadInfoText(name);
}

std::vector<std::pair<std::string, std::string>> StoreRemote::Notes(const std::string& prefix) {
    return store_.impl_->ReadInfoTexts(prefix);
}

void StoreRemote::SetNote(const std::string& name, const std::string& value) {
    store_.impl_->WriteInfoText(name, value);
}

void StoreRemote::RemoveNote(const std::string& name) {
    store_.impl_->RemoveInfoText(name);
}

// Without an entry a new record is made under the identity. With one, its id decides and the
// identity is not used.
RecordId StoreRemote::Put(const Entry* at, const std::string& identity, const RecordData& data) {
    return store_.impl_->PutSynced(at != nullptr ? at->id : 0, at != nullptr && at->deleted,
                                   identity, data);
}

// An entry that is already a deletion needs no second one.
void StoreRemote::Remove(const Entry& at) {
    if (!at.deleted) {
        store_.impl_->RemoveSynced(at.id);
    }
}

std::string StoreRemote::NewIdentity() {
    return std::string(BytesOf(RandomIdentity()));
}

}  // namespace vel
