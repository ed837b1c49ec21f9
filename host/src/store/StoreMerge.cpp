// The record-by-record merge of two stores (see StoreSync.h).

#include "store/StoreMerge.h"

#include <sys/stat.h>

#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/RandomIdentity.h"
#include "store/StoreImpl.h"
#include "velcore/ErrorCodes.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostDatabaseFile.h"

namespace vel {
namespace {

// How often the progress is told, in records compared.
constexpr size_t kProgressEvery = 512;

// Two digits a byte, high half first: byte 0xAF gives "af". The cast keeps a negative char from
// indexing outside digits.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[uint8_t(c) >> 4];
        hex += digits[uint8_t(c) & 15];
    }
    return hex;
}

// What a file keeps of its last synchronization with a peer: a token both were given,
// its own stamp and the peer's after it.
struct Baseline {
    std::string token;
    int64_t own = 0;
    int64_t peer = 0;
};

// Splits "token own peer" at its first two spaces: "ab12 40 57" gives own 40 and peer 57. Text
// with fewer than two spaces yields an empty token, which Run takes as no baseline.
Baseline ReadBaseline(StoreImpl& store, const std::string& key) {
    Baseline baseline;
    const std::string text = store.ReadInfoText(key);
    const size_t first = text.find(' ');
    const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    if (second == std::string::npos) {
        return baseline;
    }
    baseline.token = text.substr(0, first);
    baseline.own = std::stoll(text.substr(first + 1, second - first - 1));
    baseline.peer = std::stoll(text.substr(second + 1));
    return baseline;
}

// The token must hold no space, or ReadBaseline would split it in the wrong place; Run passes hex
// digits.
std::string BaselineText(const std::string& token, int64_t own, int64_t peer) {
    return token + " " + std::to_string(own) + " " + std::to_string(peer);
}

using Row = StoreImpl::SyncRow;

// One write the merge makes to one side.
struct Put {
    RecordId id;  // 0: a new record
    // True when id is that of a tombstone in the target file, so that PutSynced brings the record
    // back under its old id.
    bool deleted;
    std::string identity;
    RecordData data;
};

struct Plan {
    std::vector<Put> puts;
    std::vector<RecordId> removes;
};

std::optional<RecordData> Decoded(const Row& row) {
    return RecordData::Decode(row.data);
}

}  // namespace

// Plans the whole merge in memory before touching a record, so cancelling leaves the records of
// both files as they were. Rows are paired by identity because ids belong to one file; likewise a
// stamp is compared only with the baseline of its own file.
int16_t StoreMerge::Run(const SyncProgress& progress, SyncReport& report) {
    StoreImpl& a = Impl(a_);
    StoreImpl& b = Impl(b_);
    if (!a.IsOpen() || !b.IsOpen()) {
        return kErrNotOpen;
    }
    if (a_.Kind() != b_.Kind()) {
        return kErrWrongKind;
    }
    if (a_.IsWriteProtected() || b_.IsWriteProtected()) {
        return kErrWriteProtected;
    }
    const std::string idA = a.StoreIdentity();
    const std::string idB = b.StoreIdentity();
    if (idA == idB) {
        // A copy of the same file: the two cannot be told apart record by record.
        return kErrBadArgument;
    }
    const std::string keyInA = "sync " + Hex(idB);
    const std::string keyInB = "sync " + Hex(idA);
    const Baseline inA = ReadBaseline(a, keyInA);
    const Baseline inB = ReadBaseline(b, keyInB);
    // Baselines count only if both files carry the token of the same run. Otherwise both bases are
    // 0, and every record with a stamp above 0 is treated as changed.
    const bool known = !inA.token.empty() && inA.token == inB.token;
    // Differing tokens are neither known nor a first time: the comparison starts from 0, but the
    // result does not report a first synchronization.
    report.firstTime = inA.token.empty() && inB.token.empty();
    const int64_t baseA = known ? inA.own : 0;
    const int64_t baseB = known ? inB.own : 0;

    std::vector<Row> rowsA = a.SyncRows();
    std::vector<Row> rowsB = b.SyncRows();
    std::unordered_map<std::string, size_t> inOther;
    inOther.reserve(rowsB.size());
    for (size_t i = 0; i < rowsB.size(); ++i) {
        // A record and a tombstone of one identity: the record counts.
        auto [at, added] = inOther.emplace(rowsB[i].identity, i);
        if (!added && rowsB[at->second].deleted) {
            at->second = i;
        }
    }
    Plan planA;
    Plan planB;
    std::vector<RecordData> copies;
    // A null target means a new record, id 0. A source that does not decode is skipped, so one
    // unreadable record does not stop the merge.
    const auto sendTo = [](Plan& plan, const Row* target, const Row& source) {
        std::optional<RecordData> data = Decoded(source);
        if (!data) {
            return;
        }
        plan.puts.push_back({target ? target->id : 0, target ? target->deleted : false,
                             source.identity, std::move(*data)});
    };
    const size_t total = rowsA.size() + rowsB.size();
    size_t done = 0;
    const auto tell = [&]() {
        ++done;
        // Calls progress at each multiple of kProgressEvery; with 1000 rows that is once, at 512.
        // Without a callback the run cannot be cancelled.
        return !progress || done % kProgressEvery != 0 || progress(done, total);
    };
    std::vector<bool> seenB(rowsB.size(), false);
    std::unordered_set<std::string> seenA;
    for (const Row& ra : rowsA) {
        if (!tell()) {
            return kErrCancelled;
        }
        if (!seenA.insert(ra.identity).second) {
            continue;
        }
        const auto found = inOther.find(ra.identity);
        const Row* rb = found == inOther.end() ? nullptr : &rowsB[found->second];
        if (rb != nullptr) {
            seenB[found->second] = true;
        }
        const Row* live = &ra;
        // With a baseline of 40, a record stamped 41 has changed since the last run and one
        // stamped 40 has not.
        const bool changedA = live->stamp > baseA;
        const bool changedB = rb != nullptr && rb->stamp > baseB;
        if (!live->deleted && rb == nullptr) {
            sendTo(planB, nullptr, *live);
        } else if (live->deleted && (rb == nullptr || rb->deleted)) {
            continue;
        } else if (!live->deleted && rb->deleted) {
            // The deletion is carried over only when the tombstone is newer than b's baseline and
            // a's record is not newer than its own. With both changed, or neither, the record is
            // restored in b.
            if (changedA || !changedB) {
                sendTo(planB, rb, *live);  // a change beats a deletion
            } else {
                planA.removes.push_back(live->id);
            }
        } else if (live->deleted && !rb->deleted) {
            // The same rule with the sides exchanged: the record in b survives unless only the
            // deletion is new.
            if (changedB || !changedA) {
                sendTo(planA, live, *rb);
            } else {
                planB.removes.push_back(rb->id);
            }
        } else if (live->data == rb->data) {
            // Equal bytes need no write, even if both stamps moved, so the same edit made on both
            // sides is no conflict.
            continue;
        } else if (changedA && !changedB) {
            sendTo(planB, rb, *live);
        } else if (changedB && !changedA) {
            sendTo(planA, live, *rb);
        } else {
            // Changed in both: the later change wins; the other stays as a copy.
            const bool aWins = a.TimeOfStamp(live->stamp) >= b.TimeOfStamp(rb->stamp);
            // A tie goes to a, including when neither file knows the time. A pair whose bytes
            // differ though neither stamp passed its baseline is settled here too.
            const Row& winner = aWins ? *live : *rb;
            const Row& loser = aWins ? *rb : *live;
            // Decoded before anything is planned: if the losing version cannot be kept as a copy,
            // the pair is left alone rather than overwritten.
            std::optional<RecordData> copy = Decoded(loser);
            if (!copy) {
                continue;
            }
            a_.MarkConflictCopy(*copy);
            copies.push_back(std::move(*copy));
            if (aWins) {
                sendTo(planB, rb, winner);
            } else {
                sendTo(planA, live, winner);
            }
            ++report.conflicts;
        }
    }
    for (size_t i = 0; i < rowsB.size(); ++i) {
        if (!tell()) {
            return kErrCancelled;
        }
        const Row& rb = rowsB[i];
        // The seenA test catches a further row of b whose identity was already handled through
        // another row, which seenB alone would miss.
        if (seenB[i] || rb.deleted || seenA.count(rb.identity) != 0) {
            continue;
        }
        sendTo(planA, nullptr, rb);
    }
    // Each copy is written to both files and so counts on both sides: a single conflict won by a
    // gives toStore 1 and toOther 2. The counts are set before writing and describe the plan even
    // if a later step fails.
    report.toStore = planA.puts.size() + copies.size();
    report.toOther = planB.puts.size() + copies.size();
    report.removed = planA.removes.size() + planB.removes.size();
    const bool nothing = planA.puts.empty() && planB.puts.empty() && planA.removes.empty() &&
                         planB.removes.empty() && copies.empty();
    // With no common baseline the run goes on even without records to write, so that both files
    // receive a token and the next run can tell what changed.
    if (nothing && known) {
        return kNoError;
    }
    // The last point at which the caller can cancel; the writing below does not ask again.
    if (progress && !progress(total, total)) {
        return kErrCancelled;
    }
    // Both backups first, then one transaction each; the other file commits first.
    for (HostDatabaseFile* store : {&a_, &b_}) {
        if (const int16_t status = store->MakeBackup(); status != kNoError) {
            return status;
        }
    }
    const std::string token = Hex(std::string(BytesOf(RandomIdentity())));
    const auto apply = [](StoreImpl& store, const Plan& plan) {
        for (const Put& put : plan.puts) {
            store.PutSynced(put.id, put.deleted, put.identity, put.data);
        }
        for (const RecordId id : plan.removes) {
            store.RemoveSynced(id);
        }
    };
    if (const int16_t status = a.BeginUpdate(); status != kNoError) {
        return status;
    }
    if (const int16_t status = b.BeginUpdate(); status != kNoError) {
        // a's update is already open and must not stay so when b's cannot begin.
        a.CancelUpdate();
        return status;
    }
    const bool failed = Guarded(nullptr, [&] {
        apply(a, planA);
        apply(b, planB);
        // A copy has the same identity in both files, so the next run matches them.
        for (const RecordData& copy : copies) {
            // Drawn once per copy and used for both files; separate identities would make the next
            // run send each copy across as a new record.
            const std::string identity(BytesOf(RandomIdentity()));
            a.PutSynced(0, false, identity, copy);
            b.PutSynced(0, false, identity, copy);
        }
        // What each stamp will be once both commit; writing the baselines takes none.
        const int64_t stampA = a.CurrentStamp();
        const int64_t stampB = b.CurrentStamp();
        // Each file stores its own stamp first. With stamps 41 in a and 58 in b, a gets "token 41
        // 58" and b gets "token 58 41".
        a.WriteInfoText(keyInA, BaselineText(token, stampA, stampB));
        b.WriteInfoText(keyInB, BaselineText(token, stampB, stampA));
    });
    if (failed) {
        // The code is taken before the pending error is cleared. Both updates are then cancelled,
        // so neither file keeps part of the plan.
        const int16_t code = PendingError();
        ClearPendingError();
        b.CancelUpdate();
        a.CancelUpdate();
        return code;
    }
    // While a is uncommitted, a failure here can still undo both sides.
    if (const int16_t status = b.EndUpdate(); status != kNoError) {
        a.CancelUpdate();
        return status;
    }
    // If this commit fails, b already holds the new token and a does not. The tokens then differ,
    // so the next run compares everything from base 0 instead of trusting stamps that only one
    // file recorded.
    if (const int16_t status = a.EndUpdate(); status != kNoError) {
        return status;
    }
    // Both special codes are returned after the two commits succeeded, so a caller must not take
    // them for a failed merge. A conflict takes precedence over a first synchronization.
    if (report.conflicts > 0) {
        return kErrSyncConflict;
    }
    return report.firstTime ? kErrSyncNeverSynced : kNoError;
}

}  // namespace vel

namespace vel {
namespace {

// The other file of a merge, as a store of the first's kind: its record class, its
// indexes and keys are the first store's.
class PeerStore : public HostDatabaseFile {
public:
    PeerStore(HostDatabaseFile& model, std::string path)
        : HostDatabaseFile(std::move(path), model.Kind()), model_(model) {}
    std::string BackupExtension() const override { return model_.BackupExtension(); }
    RecordPtr MakeRecord() override { return model_.MakeRecord(); }
    void DefineIndexes() override {
        // Indexes are numbered from 1, and defining them in the model's order keeps each number
        // valid when BuildKey passes it on.
        for (int index = 1; index <= model_.IndexCount(); ++index) {
            DefineIndex(model_.KeyLength(index));
        }
    }
    bool BuildKey(int index, const HostRecord& record, std::span<uint8_t> key) override {
        return model_.BuildKey(index, record, key);
    }
    void MarkConflictCopy(RecordData& data) override { model_.MarkConflictCopy(data); }

private:
    // Not owned: the model must outlive this object, as it does in MergeStoreFile, where the peer
    // is a local.
    HostDatabaseFile& model_;
};

// Compares device and inode, so links to one file are recognized under different paths. If either
// path cannot be examined the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

// Turns an error raised during the run into a returned status and clears it, so none stays
// pending. A null report is replaced by a local one because Run always fills it.
int16_t MergeStores(HostDatabaseFile& store, HostDatabaseFile& other, const SyncProgress& progress,
                    SyncReport* report) {
    SyncReport local;
    int16_t status = kNoError;
    if (Guarded(nullptr, [&] { status = StoreMerge(store, other).Run(progress, report ? *report : local); })) {
        status = PendingError();
        ClearPendingError();
    }
    return status;
}

int16_t MergeStoreFile(HostDatabaseFile& store, const std::string& path, const SyncProgress& progress,
                       SyncReport* report) {
    // Checked before the peer is opened, so the store's own file is not opened a second time.
    if (SameFile(store.Path(), path)) {
        return kErrBadArgument;
    }
    PeerStore other(store, path);
    if (const int16_t status = other.OpenDatabaseFile(); status != kNoError) {
        return status;
    }
    const int16_t status = MergeStores(store, other, progress, report);
    // Closed whatever the merge returned; the status returned is the merge's.
    other.CloseDatabaseFile();
    return status;
}

}  // namespace vel
