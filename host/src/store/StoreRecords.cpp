// The record operations of StoreImpl: commits, deletions, lookups and range queries.

#include <sqlite3.h>

#include <cstdint>

#include "store/IdKeyRange.h"
#include "store/RandomIdentity.h"
#include "store/StatusOf.h"
#include "store/StoreImpl.h"

namespace vel {
namespace {

std::string_view AsBytes(KeyBytes key) {
    return {reinterpret_cast<const char*>(key.data()), key.size()};
}

}  // namespace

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

void StoreImpl::Commit(HostRecord& record) {
    RequireWritable();
    RequireOwn(record);
    Change([&] {
        CheckLimits(record.data_);
        const std::string blob = record.data_.Encode();
        const int64_t kind = record.data_.Kind();
        const int64_t stamp = NextStamp();
        std::optional<std::string> oldKeys;
        const bool first = record.id_ == 0;
        if (first) {
            // The keys may hold the id, so it is assigned before they are built.
            record.id_ = NextId();
            log_.Note(UpdateLog::Action::kInserted, record);
            live_.Enter(record);
        } else {
            Statement stored = statements_->Use(Statements::kSelectKeys);
            stored.Bind(1, record.id_);
            if (stored.Step()) {
                oldKeys = stored.Blob(0);
            }
        }
        const RecordId id = record.id_;
        const std::string keys = BuildKeys(record);
        if (oldKeys) {
            statements_->Use(Statements::kUpdateRecord)
                .Bind(1, id)
                .Bind(2, kind)
                .BindBlob(3, blob)
                .BindBlob(4, keys)
                .Bind(5, stamp)
                .Run();
            if (*oldKeys != keys) {
                DeleteKeys(id, *oldKeys);
                InsertKeys(id, keys);
            }
            log_.Note(UpdateLog::Action::kUpdated, record);
        } else {
            std::string identity;
            if (!first) {
                // A deleted record comes back under its id and with its identity.
                Statement tombstone = statements_->Use(Statements::kTakeTombstone);
                tombstone.Bind(1, id);
                if (tombstone.Step()) {
                    identity = tombstone.Blob(0);
                }
                log_.Note(UpdateLog::Action::kRestored, record);
                live_.Enter(record);
            }
            if (identity.size() != kIdentityBytes) {
                identity = RandomIdentity();
            }
            statements_->Use(Statements::kInsertRecord)
                .Bind(1, id)
                .Bind(2, kind)
                .BindBlob(3, blob)
                .BindBlob(4, keys)
                .BindBlob(5, identity)
                .Bind(6, stamp)
                .Run();
            InsertKeys(id, keys);
        }
        record.modified_ = false;
        if (!observers_.empty()) {
            log_.Notify(record, false, !oldKeys);
        }
    });
}

RecordId StoreImpl::NextId() {
    if (nextId_ == 0) {
        Statement next = statements_->Use(Statements::kNextId);
        nextId_ = next.Step() ? next.Int(0) : 1;
    }
    if (nextId_ > int64_t(UINT32_MAX)) {
        RaiseError(kErrInternal, nullptr, path_);
    }
    return RecordId(nextId_++);
}

std::string StoreImpl::BuildKeys(const HostRecord& record) {
    std::string keys;
    std::vector<uint8_t> key;
    for (int index = 1; index <= IndexCount(); ++index) {
        key.assign(size_t(KeyLength(index)), 0);
        owner_.BuildKey(index, record, key);
        keys.append(reinterpret_cast<const char*>(key.data()), key.size());
    }
    return keys;
}

void StoreImpl::InsertKeys(RecordId id, std::string_view keys) {
    size_t at = 0;
    for (int index = 1; index <= IndexCount(); ++index) {
        const size_t length = size_t(KeyLength(index));
        statements_->Use(Statements::kInsertKey)
            .Bind(1, index)
            .BindBlob(2, keys.substr(at, length))
            .Bind(3, id)
            .Run();
        at += length;
    }
}

void StoreImpl::DeleteKeys(RecordId id, std::string_view keys) {
    size_t total = 0;
    for (int index = 1; index <= IndexCount(); ++index) {
        total += size_t(KeyLength(index));
    }
    // Keys stored under another layout: find them the slow way.
    if (keys.size() != total) {
        statements_->Use(Statements::kDeleteKeysOf).Bind(1, id).Run();
        return;
    }
    size_t at = 0;
    for (int index = 1; index <= IndexCount(); ++index) {
        const size_t length = size_t(KeyLength(index));
        statements_->Use(Statements::kDeleteKey)
            .Bind(1, index)
            .BindBlob(2, keys.substr(at, length))
            .Bind(3, id)
            .Run();
        at += length;
    }
}

void StoreImpl::Delete(HostRecord& record) {
    RequireWritable();
    RequireOwn(record);
    if (record.id_ == 0) {
        return;
    }
    Change([&] {
        const RecordId id = record.id_;
        std::string identity;
        std::string keys;
        {
            Statement gone = statements_->Use(Statements::kDeleteRecord);
            gone.Bind(1, id);
            if (!gone.Step()) {
                RaiseError(kErrNoRecord, nullptr, path_);
            }
            identity = gone.Blob(0);
            keys = gone.Blob(1);
        }
        statements_->Use(Statements::kPutTombstone)
            .Bind(1, id)
            .BindBlob(2, identity)
            .Bind(3, NextStamp())
            .Run();
        DeleteKeys(id, keys);
        log_.Note(UpdateLog::Action::kDeleted, record);
        if (live_.Find(id) == &record) {
            live_.Leave(id);
        }
        if (!observers_.empty()) {
            log_.Notify(record, true, false);
        }
    });
}

RecordPtr StoreImpl::Find(RecordId id) {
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
}

RecordPtr StoreImpl::Materialize(RecordId id, std::string_view blob) {
    if (RecordPtr live = live_.Share(id)) {
        return live;
    }
    std::optional<RecordData> data = RecordData::Decode(blob);
    if (!data) {
        RaiseError(kErrDamaged, nullptr, path_);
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

size_t StoreImpl::Count() {
    if (!IsOpen()) {
        return 0;
    }
    Statement count = statements_->Use(Statements::kCountRecords);
    return count.Step() ? size_t(count.Int(0)) : 0;
}

int16_t StoreImpl::Collect(KeyBytes low, KeyBytes high, int index, RecordList& out) {
    return StatusOf([&] {
        RequireOpen();
        if (index < 0 || index > IndexCount()) {
            RaiseError(kErrBadArgument, nullptr, path_);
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
                row.live = live_.Share(row.id);
                if (!row.live) {
                    row.blob = scan.Blob(1);
                }
                rows.push_back(std::move(row));
            }
        };
        if (index == 0) {
            const auto ids = IdKeyRange::Of(low, high);
            if (!ids) {
                return;
            }
            Statement scan = statements_->Use(Statements::kRangeById);
            scan.Bind(1, ids->first).Bind(2, ids->second);
            take(scan);
        } else {
            Statement scan = statements_->Use(Statements::kRangeByKey);
            scan.Bind(1, index).BindBlob(2, AsBytes(low)).BindBlob(3, AsBytes(high));
            take(scan);
        }
        RecordList found;
        found.reserve(rows.size());
        for (Row& row : rows) {
            found.push_back(row.live ? std::move(row.live) : Materialize(row.id, row.blob));
        }
        out.insert(out.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    });
}

}  // namespace vel
