// The record operations of StoreImpl: commits, deletions, lookups and range queries.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "store/IdKeyRange.h"
#include "store/RandomIdentity.h"
#include "store/StoreImpl.h"
#include "velcore/ByteOrder.h"

namespace vel {
namespace {

// The view borrows the key's bytes and owns nothing, so it is good only while those bytes stay in
// place.
std::string_view AsBytes(KeyBytes key) {
    return {reinterpret_cast<const char*>(key.data()), key.size()};
}

}  // namespace

// Lets a record of this store through and adopts one that has neither a store nor an id. Anything
// else raises: an id without a store gives kErrNotOpen, a record of another store gives
// kErrBadArgument. Adoption assigns no id; that is left to Commit.
void StoreImpl::RequireOwn(HostRecord& record) {
    if (record.store_ == &owner_) {
        return;
    }
    // A record that was never committed anywhere may join this store.
    if (record.store_ == nullptr && record.id_ == 0) {
        record.store_ = &owner_;
        live_.Attach(record);
        return;
    }
    RaiseError(record.store_ == nullptr ? kErrNotOpen : kErrBadArgument, nullptr, path_);
}

// Both limits are inclusive: a field of exactly kMaxFieldBytes passes. Commit calls this before it
// takes an id or a stamp, so a record that is too large uses up neither.
void StoreImpl::CheckLimits(const RecordData& data) const {
    for (const RecordData::Field& field : data.Fields()) {
        if (field.second.size() > HostDatabaseFile::kMaxFieldBytes) {
            RaiseError(kErrFieldTooLarge, nullptr, path_);
        }
    }
    if (data.ByteSize() > HostDatabaseFile::kMaxRecordBytes) {
        RaiseError(kErrFieldTooLarge, nullptr, path_);
    }
}

// The new record belongs to the store at once but keeps id 0 until its first Commit. It counts as
// modified only when it was given data.
RecordPtr StoreImpl::NewRecord(const RecordData* data) {
    RecordPtr record = owner_.MakeRecord();
    if (!record) {
        RaiseError(kErrOutOfMemory, nullptr, path_);
    }
    record->store_ = &owner_;
    live_.Attach(*record);
    if (data != nullptr) {
        record->data_ = *data;
        record->modified_ = true;
    }
    return record;
}

// An id of 0 means a new record, which goes straight to the insert. Any other id tries an update
// first, and if that touches no row the record was deleted, so it is inserted again under the same
// id. Each case leaves its own action in log_, from which RollBack puts the object back in step.
void StoreImpl::Commit(HostRecord& record) {
    RequireWritable();
    RequireOwn(record);
    Change([&] {
        CheckLimits(record.data_);
        // The buffers are the store's own: a large update reuses them record after record.
        record.data_.EncodeInto(encoded_);
        const std::string& blob = encoded_;
        const int64_t stamp = NextStamp();
        const bool first = record.id_ == 0;
        if (first) {
            // The keys may hold the id, so it is assigned before they are built.
            record.id_ = NextId();
            // RollBack undoes an insertion by finding the object in live_ and setting its id back
            // to 0. Both the note and the entry must therefore exist before building the keys or
            // running the insert can fail.
            log_.Note(UpdateLog::Action::kInserted, record);
            live_.Enter(record);
        }
        const RecordId id = record.id_;
        const Keys& keys = BuildKeys(record);
        bool updated = false;
        if (!first) {
            Statement update = statements_->Use(Statements::kUpdateRecord);
            update.Bind(1, id).BindBlob(2, blob).Bind(3, stamp);
            BindKeys(update, Statements::kUpdateKeysFrom, keys);
            update.Run();
            // The count belongs to the statement just run, so it is read before any other write.
            // Zero means that the id has no row.
            updated = db_.Changes() > 0;
        }
        if (updated) {
            log_.Note(UpdateLog::Action::kUpdated, record);
        } else {
            // The random identity is the fallback. It stays when no identity was given, when no
            // tombstone is found, or when the one found has another length.
            Identity identity = RandomIdentity();
            if (first && givenIdentity_ && givenIdentity_->size() == identity.size()) {
                std::copy_n(givenIdentity_->begin(), identity.size(), identity.begin());
            }
            // A given identity serves one insert. Left set, it would also go to the next new
            // record, and two records would share it.
            givenIdentity_.reset();
            if (!first) {
                // A deleted record comes back under its id and with its identity.
                Statement tombstone = statements_->Use(Statements::kTakeTombstone);
                tombstone.Bind(1, id);
                if (tombstone.Step() && tombstone.Blob(0).size() == identity.size()) {
                    std::copy_n(tombstone.Blob(0).begin(), identity.size(), identity.begin());
                }
                log_.Note(UpdateLog::Action::kRestored, record);
                // Delete took the object out of live_, so a restored record has to be entered
                // again for Find to return this same object.
                live_.Enter(record);
            }
            Statement insert = statements_->Use(Statements::kInsertRecord);
            insert.Bind(1, id).BindBlob(2, blob).BindBlob(3, BytesOf(identity)).Bind(4, stamp);
            BindKeys(insert, Statements::kInsertKeysFrom, keys);
            insert.Run();
            NoteInserted();
        }
        record.modified_ = false;
        if (!observers_.empty()) {
            // The last argument tells observers whether the record is new; a restored record is
            // announced as new too.
            log_.Notify(record, false, !updated);
        }
    });
}

// The first call of a transaction reads the starting id from the file and later calls count on
// from it. BeginTransaction and RollBack reset nextId_ to 0, which forces a fresh read. If the
// file gives 41, idsBefore_ becomes 40, the call returns 41 and nextId_ is 42, so the commit
// stores 41 as last_id.
RecordId StoreImpl::NextId() {
    if (nextId_ == 0) {
        Statement next = statements_->Use(Statements::kNextId);
        nextId_ = next.Step() ? next.Int(0) : 1;
        idsBefore_ = nextId_ - 1;
    }
    // UINT32_MAX itself is still handed out. The counter is 64 bits wide, so going past it is
    // noticed here instead of wrapping to 0, which marks a record without an id.
    if (nextId_ > int64_t(UINT32_MAX)) {
        RaiseError(kErrInternal, nullptr, path_);
    }
    idTaken_ = true;
    return RecordId(nextId_++);
}

// Lays the keys of all indexes end to end in one buffer. With key lengths 4 and 8, the first key
// starts at 0, the second at 4, and the buffer ends at 12. The result refers to keys_, so the next
// call overwrites it.
const StoreImpl::Keys& StoreImpl::BuildKeys(const HostRecord& record) {
    Keys& keys = keys_;
    keys.bytes.clear();
    keys.present.clear();
    for (int index = 1; index <= IndexCount(); ++index) {
        const size_t at = keys.bytes.size();
        keys.bytes.resize(at + size_t(KeyLength(index)), '\0');
        // The pointer is taken after the resize, which may move the buffer, and is not kept for
        // the next round.
        auto* key = reinterpret_cast<uint8_t*>(keys.bytes.data() + at);
        keys.present.push_back(owner_.BuildKey(index, record, {key, size_t(KeyLength(index))}));
    }
    return keys;
}

// Walks the buffer with the same lengths BuildKeys used. With firstParameter 5, index 1 binds
// parameter 5 and index 2 binds parameter 6.
void StoreImpl::BindKeys(Statement& statement, int firstParameter, const Keys& keys) const {
    size_t at = 0;
    for (int index = 1; index <= IndexCount(); ++index) {
        const size_t length = size_t(KeyLength(index));
        const int parameter = firstParameter + index - 1;
        if (keys.present[size_t(index - 1)]) {
            statement.BindBlob(parameter, std::string_view(keys.bytes).substr(at, length));
        } else {
            statement.BindNull(parameter);
        }
        // A key that is absent still has its slot, so the offset moves on in both cases.
        at += length;
    }
}

// Replaces the row with a tombstone that keeps its identity. The object keeps its id and its
// store, so a later Commit of it brings the record back. A record without an id has no row, and
// nothing happens.
void StoreImpl::Delete(HostRecord& record) {
    RequireWritable();
    RequireOwn(record);
    if (record.id_ == 0) {
        return;
    }
    Change([&] {
        const RecordId id = record.id_;
        std::string identity;
        {
            Statement gone = statements_->Use(Statements::kDeleteRecord);
            gone.Bind(1, id);
            if (!gone.Step()) {
                RaiseError(kErrNoRecord, nullptr, path_);
            }
            // The identity is copied out here because it is needed after this statement has ended.
            identity = gone.Blob(0);
        }
        statements_->Use(Statements::kPutTombstone)
            .Bind(1, id)
            .BindBlob(2, identity)
            .Bind(3, NextStamp())
            .Run();
        log_.Note(UpdateLog::Action::kDeleted, record);
        // Only this very object is taken out; another object that is live under the same id stays.
        if (live_.Find(id) == &record) {
            live_.Leave(id);
        }
        if (!observers_.empty()) {
            log_.Notify(record, true, false);
        }
    });
}

// A live object is preferred to the row, so callers asking for one id share one object and see its
// uncommitted edits. The result is null for id 0, for an id without a row and for a row that
// cannot be decoded.
RecordPtr StoreImpl::Find(RecordId id) {
    return Raising([&]() -> RecordPtr {
        RequireOpen();
        if (id == 0) {
            return nullptr;
        }
        if (RecordPtr live = live_.Share(id)) {
            return live;
        }
        std::string blob;
        {
            Statement row = statements_->Use(Statements::kSelectRecord);
            row.Bind(1, id);
            if (!row.Step()) {
                return nullptr;
            }
            blob = row.Blob(0);
        }
        return Materialize(id, blob);
    });
}

// Looks in live_ again because Collect reads its rows first and makes objects later, and the id
// may have gained an object in between. Bytes that do not decode are noted under the id and give
// null, which callers skip.
RecordPtr StoreImpl::Materialize(RecordId id, std::string_view blob) {
    if (RecordPtr live = live_.Share(id)) {
        return live;
    }
    std::optional<RecordData> data = RecordData::Decode(blob);
    if (!data) {
        NoteUnreadable(id);
        return nullptr;
    }
    RecordPtr record = owner_.MakeRecord();
    if (!record) {
        RaiseError(kErrOutOfMemory, nullptr, path_);
    }
    record->data_ = std::move(*data);
    record->id_ = id;
    record->store_ = &owner_;
    record->modified_ = false;
    live_.Enter(*record);
    return record;
}

// Unlike Materialize, this sets no store and does not enter live_. CollectComputed uses such an
// object just to build a key and then drops it, so it never competes with the live object of that
// id.
RecordPtr StoreImpl::Detached(RecordId id, std::string_view blob) {
    std::optional<RecordData> data = RecordData::Decode(blob);
    if (!data) {
        NoteUnreadable(id);
        return nullptr;
    }
    RecordPtr record = owner_.MakeRecord();
    if (!record) {
        RaiseError(kErrOutOfMemory, nullptr, path_);
    }
    record->id_ = id;
    record->data_ = std::move(*data);
    return record;
}

size_t StoreImpl::Count() {
    if (!IsOpen()) {
        return 0;
    }
    return Raising([&] {
        Statement count = statements_->Use(Statements::kCountRecords);
        return count.Step() ? size_t(count.Int(0)) : 0;
    });
}

// Index 0 ranges over ids, and 1 to IndexCount() over keys. When the stored keys are not current,
// the keys are computed from the records instead.
int16_t StoreImpl::Collect(KeyBytes low, KeyBytes high, int index, RecordList& out) {
    return Status([&] {
        RequireOpen();
        if (index < 0 || index > IndexCount()) {
            RaiseError(kErrBadArgument, nullptr, path_);
        }
        if (index > 0 && !keysCurrent_) {
            CollectComputed(low, high, index, out);
            return;
        }
        // A large update may have dropped the key indexes in NoteInserted; they are made again
        // before a scan by key.
        if (index > 0) {
            RestoreKeyIndexes();
        }
        // The rows are read to the end before any record object is made, so that
        // nothing done with the records can disturb the scan; a record that has a
        // live object needs no copy of its bytes.
        struct Row {
            RecordId id;
            RecordPtr live;
            std::string blob;
        };
        std::vector<Row> rows;
        const auto take = [&](Statement& scan) {
            while (scan.Step()) {
                Row row{RecordId(scan.Int(0)), nullptr, {}};
                // Holding the shared pointer keeps the object alive until the list is built, so
                // the row can do without its bytes.
                row.live = live_.Share(row.id);
                if (!row.live) {
                    row.blob = scan.Blob(1);
                }
                rows.push_back(std::move(row));
            }
        };
        if (index == 0) {
            // Bounds that describe no ids give an empty result, not an error.
            const auto ids = IdKeyRange::Of(low, high);
            if (!ids) {
                return;
            }
            Statement scan = statements_->Use(Statements::kRangeById);
            scan.Bind(1, ids->first).Bind(2, ids->second);
            take(scan);
        } else {
            Statement scan = statements_->UseRange(index);
            scan.BindBlob(1, AsBytes(low)).BindBlob(2, AsBytes(high));
            take(scan);
        }
        // Records gather here first, so an error while making one leaves out as it was.
        RecordList found;
        found.reserve(rows.size());
        for (Row& row : rows) {
            RecordPtr record = row.live ? std::move(row.live) : Materialize(row.id, row.blob);
            if (record) {
                found.push_back(std::move(record));
            }
        }
        out.insert(out.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    });
}

namespace {

// Whether a field of tags in a record's stored form holds match; a form that does
// not parse holds nothing.
bool StoredFieldsMatch(std::string_view blob, const TextMatch& match,
                       const std::vector<bool>& tags) {
    const auto* p = reinterpret_cast<const uint8_t*>(blob.data());
    size_t left = blob.size();
    if (left < 4) {
        return false;
    }
    // The form is a 4-byte count, then for each field a 2-byte tag, a 4-byte length and the bytes,
    // all little-endian. One field of 3 bytes takes 13 bytes: 9 are left after the count and 3
    // after the field's header, which the length just fits.
    uint32_t count = LoadLE32(p);
    p += 4;
    left -= 4;
    while (count-- > 0 && left >= 6) {
        const FieldTag tag = LoadLE16(p);
        const uint32_t length = LoadLE32(p + 2);
        p += 6;
        left -= 6;
        if (length > left) {
            return false;
        }
        // The tag indexes the vector directly, so the caller must supply an entry for each 16-bit
        // value, as Search does.
        if (tags[tag] &&
            match.FoundIn(std::string_view(reinterpret_cast<const char*>(p), length))) {
            return true;
        }
        p += length;
        left -= length;
    }
    return false;
}

}  // namespace

// A record with a live object is searched in that object, uncommitted edits included. The others
// are searched in their stored bytes, so no objects are made for them. An empty match finds
// nothing.
int16_t StoreImpl::Search(const TextMatch& match, std::span<const FieldTag> tags,
                          std::vector<RecordId>& out) {
    return Status([&] {
        RequireOpen();
        if (match.Empty()) {
            return;
        }
        // One bit a tag: the fields of a record are told at a glance.
        std::vector<bool> wanted(size_t(1) << 16, false);
        for (const FieldTag tag : tags) {
            wanted[tag] = true;
        }
        // Nothing is written during the scan, so one statement reads the whole table.
        Statement scan = statements_->Use(Statements::kAllRecords);
        while (scan.Step()) {
            const RecordId id = RecordId(scan.Int(0));
            if (unreadable_.contains(id)) {
                continue;
            }
            bool found = false;
            if (const RecordPtr live = live_.Share(id)) {
                for (const FieldTag tag : tags) {
                    const std::string* text = live->Data().Find(tag);
                    if (text != nullptr && match.FoundIn(*text)) {
                        found = true;
                        break;
                    }
                }
            } else {
                found = StoredFieldsMatch(scan.Blob(1), match, wanted);
            }
            if (found) {
                out.push_back(id);
            }
        }
    });
}

int16_t StoreImpl::CollectIds(KeyBytes low, KeyBytes high, int index,
                              std::vector<RecordId>& out, size_t limit) {
    if (index == 0 || !keysCurrent_) {
        // Without stored keys the records must be read to order them anyway.
        RecordList records;
        const int16_t status = Collect(low, high, index, records);
        // The limit cuts only what is copied out; Collect has read the whole range by then.
        for (size_t i = 0; i < records.size() && i < limit; ++i) {
            out.push_back(records[i]->Id());
        }
        return status;
    }
    return Status([&] {
        RequireOpen();
        if (index > IndexCount()) {
            RaiseError(kErrBadArgument, nullptr, path_);
        }
        RestoreKeyIndexes();
        Statement scan = statements_->UseRangeIds(index);
        scan.BindBlob(1, AsBytes(low)).BindBlob(2, AsBytes(high));
        size_t taken = 0;
        // The limit is tested before the step, so no row is read beyond it. Unreadable records do
        // not count towards it.
        while (taken < limit && scan.Step()) {
            const RecordId id = RecordId(scan.Int(0));
            if (!unreadable_.contains(id)) {
                out.push_back(id);
                ++taken;
            }
        }
    });
}

// Reads every stored record, builds its key and keeps the keys in range, then sorts them and
// fetches the records through Find.
void StoreImpl::CollectComputed(KeyBytes low, KeyBytes high, int index, RecordList& out) {
    const size_t length = size_t(KeyLength(index));
    // Bytes compare as unsigned, as SQLite compares blobs; where char is signed, a plain
    // comparison would put 0x80 before 0x7f.
    const auto below = [](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
    };
    struct Found {
        std::string key;
        RecordId id;
    };
    std::vector<Found> found;
    std::string key(length, '\0');
    ForEachStoredRecord([&](RecordId id, std::string_view blob) {
        const RecordPtr record = Detached(id, blob);
        if (!record) {
            return;
        }
        // The buffer is reused, so it is cleared lest bytes of the previous record's key remain.
        std::fill(key.begin(), key.end(), '\0');
        if (!owner_.BuildKey(index, *record, {reinterpret_cast<uint8_t*>(key.data()), length})) {
            return;
        }
        // Both bounds are inclusive, but a shorter bound sorts before a key it begins: a high of
        // 05 leaves out the key 05 00.
        if (below(key, AsBytes(low)) || below(AsBytes(high), key)) {
            return;
        }
        found.push_back({key, id});
    });
    // Equal keys are ordered by id, which makes the result the same each time.
    std::sort(found.begin(), found.end(), [&](const Found& a, const Found& b) {
        if (a.key != b.key) {
            return below(a.key, b.key);
        }
        return a.id < b.id;
    });
    for (const Found& entry : found) {
        if (RecordPtr record = Find(entry.id)) {
            out.push_back(std::move(record));
        }
    }
}

}  // namespace vel
