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
        bool isNew = true;
        if (record.id_ == 0) {
            statements_->Use(Statements::kInsertRecord)
                .Bind(1, kind)
                .BindBlob(2, blob)
                .BindBlob(3, RandomIdentity())
                .Bind(4, stamp)
                .Run();
            const int64_t id = sqlite3_last_insert_rowid(db_.Handle());
            if (id <= 0 || id > int64_t(UINT32_MAX)) {
                RaiseError(kErrInternal, nullptr, path_);
            }
            // The keys may hold the id, so it is assigned before they are built.
            record.id_ = RecordId(id);
            log_.Note(UpdateLog::Action::kInserted, record);
            live_.Enter(record);
        } else {
            const RecordId id = record.id_;
            statements_->Use(Statements::kUpdateRecord)
                .Bind(1, id)
                .Bind(2, kind)
                .BindBlob(3, blob)
                .Bind(4, stamp)
                .Run();
            if (sqlite3_changes(db_.Handle()) > 0) {
                statements_->Use(Statements::kDeleteKeys).Bind(1, id).Run();
                log_.Note(UpdateLog::Action::kUpdated, record);
                isNew = false;
            } else {
                // A deleted record comes back under its id and with its identity.
                std::string identity;
                {
                    Statement tombstone = statements_->Use(Statements::kTakeTombstone);
                    tombstone.Bind(1, id);
                    if (tombstone.Step()) {
                        identity = tombstone.Blob(0);
                    }
                }
                if (identity.size() != kIdentityBytes) {
                    identity = RandomIdentity();
                }
                statements_->Use(Statements::kInsertRecordWithId)
                    .Bind(1, id)
                    .Bind(2, kind)
                    .BindBlob(3, blob)
                    .BindBlob(4, identity)
                    .Bind(5, stamp)
                    .Run();
                log_.Note(UpdateLog::Action::kRestored, record);
                live_.Enter(record);
            }
        }
        InsertKeys(record);
        record.modified_ = false;
        if (!observers_.empty()) {
            log_.Notify(record, false, isNew);
        }
    });
}

void StoreImpl::InsertKeys(const HostRecord& record) {
    std::vector<uint8_t> key;
    for (int index = 1; index <= IndexCount(); ++index) {
        key.assign(size_t(KeyLength(index)), 0);
        owner_.BuildKey(index, record, key);
        statements_->Use(Statements::kInsertKey)
            .Bind(1, index)
            .BindBlob(2, AsBytes(key))
            .Bind(3, record.id_)
            .Run();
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
        {
            Statement gone = statements_->Use(Statements::kDeleteRecord);
            gone.Bind(1, id);
            if (!gone.Step()) {
                RaiseError(kErrNoRecord, nullptr, path_);
            }
            identity = gone.Blob(0);
        }
        statements_->Use(Statements::kPutTombstone)
            .Bind(1, id)
            .BindBlob(2, identity)
            .Bind(3, NextStamp())
            .Run();
        statements_->Use(Statements::kDeleteKeys).Bind(1, id).Run();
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
