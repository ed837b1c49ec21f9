// What other programs write to a store's file while it is open (a command-line tool
// adding an event beside the open calendar): found through the change stamps and
// told to the observers as changes of the store's own.

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

#include "store/IdRuns.h"
#include "store/Schema.h"
#include "store/StoreImpl.h"

namespace vel {
namespace {

// One change a record, in the order they came: a record changed twice is read once.
template <typename Change>
std::vector<Change> OncePerRecord(std::vector<Change> changes) {
    std::unordered_map<RecordId, size_t> at;
    std::vector<Change> once;
    for (const Change& change : changes) {
        auto [found, added] = at.emplace(change.id, once.size());
        if (added) {
            once.push_back(change);
        } else {
            once[found->second].isNew = once[found->second].isNew || change.isNew;
        }
    }
    return once;
}

}  // namespace

void StoreImpl::CollectOutsideChanges() {
    // One read of the file, so that the stamp and the records agree.
    const bool own = !db_.InTransaction();
    if (own) {
        db_.Exec("BEGIN");
    }
    try {
        dataVersion_ = DataVersion();
        const int64_t lastId = ReadInfoInt("last_id");
        Statement changed = statements_->Use(Statements::kChangesSince);
        changed.Bind(1, seenStamp_);
        std::vector<RecordId> ids;
        while (changed.Step()) {
            ids.clear();
            if (!IdRuns::Decode(changed.Blob(0), RecordId(std::min<int64_t>(lastId, UINT32_MAX)),
                                ids)) {
                DebugPrintf("store %s: its log of changes is damaged", path_.c_str());
            }
            for (const RecordId id : ids) {
                outside_.push_back({id, int64_t(id) > seenLastId_});
            }
        }
        seenStamp_ = ReadInfoInt("stamp");
        seenLastId_ = std::max(seenLastId_, lastId);
    } catch (...) {
        if (own) {
            sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
    if (own) {
        db_.Exec("COMMIT");
    }
}

int StoreImpl::ReadOutsideChanges() {
    if (!IsOpen() || depth_ > 0 || db_.InTransaction() || format_ < Schema::kFormat) {
        return 0;
    }
    int told = 0;
    const int16_t status = Status([&] {
        if (DataVersion() != dataVersion_) {
            CollectOutsideChanges();
        }
        std::vector<OutsideChange> changes = OncePerRecord(std::move(outside_));
        outside_.clear();
        for (const OutsideChange& change : changes) {
            std::optional<std::string> blob;
            {
                Statement row = statements_->Use(Statements::kSelectRecord);
                row.Bind(1, change.id);
                if (row.Step()) {
                    blob = std::string(row.Blob(0));
                }
            }
            HostRecord* live = live_.Find(change.id);
            if (!blob) {
                // Deleted: whoever shows it lets it go.
                if (live != nullptr) {
                    live_.Leave(change.id);
                    log_.Notify(*live, true, false);
                    ++told;
                }
                continue;
            }
            if (live != nullptr) {
                // What is being edited here wins: its commit comes later.
                if (live->modified_) {
                    continue;
                }
                std::optional<RecordData> data = RecordData::Decode(*blob);
                if (!data) {
                    NoteUnreadable(change.id);
                    continue;
                }
                live->data_ = std::move(*data);
                log_.Notify(*live, false, false);
                ++told;
                continue;
            }
            const RecordPtr record = Materialize(change.id, *blob);
            if (record) {
                log_.Notify(*record, false, change.isNew);
                ++told;
            }
        }
    });
    Deliver();
    return status == kNoError ? told : 0;
}

}  // namespace vel
