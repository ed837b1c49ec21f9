// What synchronization reads of a store and writes to it: the rows with their
// identities and stamps, and records written under a given identity.

#include <algorithm>

#include "store/IdRuns.h"
#include "store/OneStatement.h"
#include "store/StoreImpl.h"
#include "velcore/Diagnostics.h"

namespace vel {

// Returns records first, then tombstones, including those whose identity is alive again;
// StoreRemote::Entries filters these out.
std::vector<StoreImpl::SyncRow> StoreImpl::SyncRows() {
    return Raising([&] {
        RequireOpen();
        std::vector<SyncRow> rows;
        {
            OneStatement all(db_, "SELECT id, identity, stamp, data FROM records");
            Statement scan = all.Use();
            while (scan.Step()) {
                rows.push_back({RecordId(scan.Int(0)), std::string(scan.Blob(1)), scan.Int(2),
                                std::string(scan.Blob(3)), false});
            }
        }
        {
            OneStatement all(db_, "SELECT record_id, identity, stamp FROM tombstones");
            Statement scan = all.Use();
            while (scan.Step()) {
                rows.push_back({RecordId(scan.Int(0)), std::string(scan.Blob(1)), scan.Int(2), {},
                                true});
            }
        }
        return rows;
    });
}

// The log yields only the ids that changed; what is returned is each one's present state. There is
// at most one row per id, in order of id, however often it changed. An id with neither a record
// nor a tombstone is passed over.
std::optional<std::vector<StoreImpl::SyncRow>> StoreImpl::SyncRowsSince(int64_t stamp) {
    return Raising([&]() -> std::optional<std::vector<SyncRow>> {
        RequireOpen();
        const int64_t lastId = ReadInfoInt("last_id");
        std::vector<RecordId> ids;
        {
            Statement changed = statements_->Use(Statements::kChangesSince);
            changed.Bind(1, stamp);
            while (changed.Step()) {
                // The clamp keeps the cast from wrapping: a last_id of -1 becomes 0, and
                // 4294967296 becomes 4294967295.
                if (!IdRuns::Decode(changed.Blob(0), RecordId(std::clamp<int64_t>(lastId, 0, UINT32_MAX)), ids)) {
                    DebugPrintf("store %s: its log of changes is damaged", path_.c_str());
                    return std::nullopt;
                }
            }
        }
        // Only neighbouring duplicates are removed by unique, so the sort must come first: 7, 3, 7
        // becomes 3, 7, 7 and then 3, 7.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<SyncRow> rows;
        OneStatement record(db_, "SELECT identity, stamp, data FROM records WHERE id = ?1");
        OneStatement tombstone(db_, "SELECT identity, stamp FROM tombstones WHERE record_id = ?1");
        // As in every row: a deletion of an identity that a record has again counts
        // for nothing. Deletions are few; their identities are looked for one by one.
        OneStatement alive(db_, "SELECT 1 FROM records WHERE identity = ?1 LIMIT 1");
        for (const RecordId id : ids) {
            Statement live = record.Use();
            live.Bind(1, id);
            if (live.Step()) {
                rows.push_back({id, std::string(live.Blob(0)), live.Int(1), std::string(live.Blob(2)), false});
                continue;
            }
            Statement gone = tombstone.Use();
            gone.Bind(1, id);
            if (!gone.Step()) {
                continue;
            }
            // Copied because it is bound to the next query and then moved into the row.
            std::string identity(gone.Blob(0));
            Statement again = alive.Use();
            again.BindBlob(1, identity);
            if (!again.Step()) {
                rows.push_back({id, std::move(identity), gone.Int(1), {}, true});
            }
        }
        return rows;
    });
}

// The stamp is written to the file as part of the commit, so during an open update this still
// gives the one before it.
int64_t StoreImpl::CommittedStamp() {
    return Raising([&] {
        RequireOpen();
        return ReadInfoInt("stamp");
    });
}

std::string StoreImpl::StoreIdentity() {
    return ReadInfoText("identity");
}

std::string StoreImpl::ReadInfoText(const std::string& name) {
    return Raising([&] {
        RequireOpen();
        Statement info = statements_->Use(Statements::kReadInfo);
        info.BindText(1, name);
        return info.Step() ? std::string(info.Blob(0)) : std::string();
    });
}

// The prefix "ab" finds "ab" and "abc" but not "ac", which sorts after the upper bound.
std::vector<std::pair<std::string, std::string>> StoreImpl::ReadInfoTexts(
    const std::string& prefix) {
    return Raising([&] {
        RequireOpen();
        std::vector<std::pair<std::string, std::string>> texts;
        // A range of the primary key, so that the scan reads only the names asked for.
        OneStatement range(db_,
                           "SELECT name, value FROM store_info WHERE name >= ?1 AND name < ?1 || x'ff' "
                           "ORDER BY name");
        Statement scan = range.Use();
        scan.BindText(1, prefix);
        while (scan.Step()) {
            texts.emplace_back(std::string(scan.Blob(0)), std::string(scan.Blob(1)));
        }
        return texts;
    });
}

void StoreImpl::RemoveInfoText(const std::string& name) {
    Change([&] {
        OneStatement remove(db_, "DELETE FROM store_info WHERE name = ?1");
        remove.Use().BindText(1, name).Run();
    });
}

void StoreImpl::WriteInfoText(const std::string& name, const std::string& value) {
    Change([&] { statements_->Use(Statements::kWriteInfo).BindText(1, name).BindText(2, value).Run(); });
}

// Takes the first logged change at or after the stamp. With changes logged at 10 and 14, asking
// for 12 gives the time of 14, and asking for 15 gives 0.
int64_t StoreImpl::TimeOfStamp(int64_t stamp) {
    return Raising([&]() -> int64_t {
        OneStatement when(db_,
                          "SELECT ifnull(time, 0) FROM changes WHERE stamp >= ?1 ORDER BY stamp LIMIT 1");
        Statement row = when.Use();
        row.Bind(1, stamp);
        return row.Step() ? row.Int(0) : 0;
    });
}

// Writes data over an existing record, restores a deleted one, or makes a new one when id is 0.
// The identity matters only in the last case.
RecordId StoreImpl::PutSynced(RecordId id, bool deleted, const std::string& identity,
                              const RecordData& data) {
    // If Find gives null, for instance because the stored bytes do not decode, the code goes on to
    // a new object with the same id. Its Commit then updates the row in place.
    if (id != 0 && !deleted) {
        RecordPtr record = Find(id);
        if (record) {
            // The live object itself is changed, so whoever holds it sees the new data, and
            // uncommitted edits in it are replaced.
            record->data_ = data;
            Commit(*record);
            return record->id_;
        }
    }
    RecordPtr record = NewRecord(&data);
    if (id != 0) {
        // Committed under its old id, it takes its identity back from its tombstone.
        record->id_ = id;
    } else {
        // Set just before the Commit that consumes it, so that no other new record can take it.
        givenIdentity_ = identity;
    }
    Commit(*record);
    return record->id_;
}

// Going through Delete leaves a tombstone, takes the object out of live_ and tells the observers.
// An id without a readable record is ignored.
void StoreImpl::RemoveSynced(RecordId id) {
    if (RecordPtr record = Find(id)) {
        Delete(*record);
    }
}

}  // namespace vel
