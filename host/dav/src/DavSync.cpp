/*
 * Synchronizes a record file with one collection on a server, in both directions. Binding notes
 * the collection in the file. A run then learns what changed on the server, merges that into the
 * file in one update, and sends the file's own changes one by one, noting results in groups. For
 * each record a state keeps the href, ETag, content hash and uid last agreed on, and comparing
 * both sides with it shows who changed what. The noted token and stamp tell the next run where to
 * resume, so they move forward only with the work they stand for.
 */
#include "velcore/dav/DavSync.h"

#include <QUrl>

#include <unordered_map>
#include <unordered_set>

#include "KnownStates.h"
#include "SyncState.h"
#include "velcore/Clock.h"
#include "velcore/ErrorCodes.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/StoreRemote.h"
#include "velcore/dav/DavClient.h"
#include "velcore/dav/DavConverter.h"

namespace vel::dav {
namespace {

using Entry = StoreRemote::Entry;
using States = std::unordered_map<std::string, RecordState>;

// Pushes whose notes are committed together; a crash forgets at most these, and the
// next run recognizes them by their contents.
constexpr size_t kPushesPerCommit = 64;

// Bind casts this status back to the 16-bit code it returns, so the code has to travel in the
// error unchanged.
DavError StoreFailure(int16_t code) {
    // The status is the store's error code.
    return {DavFailure::kRefused, code,
            "The record file could not be read or written (error " + std::to_string(code) + ")."};
}

// Runs body inside one update of store; a store error becomes the answer.
template <typename Body>
DavError InUpdate(HostDatabaseFile& store, Body&& body) {
    if (const int16_t status = store.BeginUpdate(); status != kNoError) {
        return StoreFailure(status);
    }
    DavError error;
    // A store error raised inside the body makes Guarded answer true. The code is read before it
    // is cleared, and the update is cancelled as a whole, as it is when the body itself returns an
    // error.
    if (Guarded(nullptr, [&] { error = body(); })) {
        const int16_t code = PendingError();
        ClearPendingError();
        store.CancelUpdate();
        return StoreFailure(code);
    }
    if (error) {
        store.CancelUpdate();
        return error;
    }
    if (const int16_t status = store.EndUpdate(); status != kNoError) {
        return StoreFailure(status);
    }
    return {};
}

// Does for reads what InUpdate does for writes, without opening an update. Variables the body was
// filling may be half set after an error, so callers should use them only on success or give them
// a usable starting value.
template <typename Body>
DavError Reading(Body&& body) {
    if (Guarded(nullptr, body)) {
        const int16_t code = PendingError();
        ClearPendingError();
        return StoreFailure(code);
    }
    return {};
}

std::string PathOf(const std::string& url) {
    return QUrl(QString::fromStdString(url)).path(QUrl::FullyEncoded).toStdString();
}

}  // namespace

DavSync::DavSync(HostDatabaseFile& store, DavClient& client, const DavConverter& converter)
    : store_(store), client_(client), converter_(converter) {}

// Binding again to the same URL keeps all record states and only refreshes the token support flag.
// Another URL starts from nothing, so the next run takes a full listing. The notes change in one
// update, so the file does not end up with one collection's URL and another's states.
int16_t DavSync::Bind(const DavCollection& collection) {
    StoreRemote remote(store_);
    const DavError error = InUpdate(store_, [&]() -> DavError {
        if (remote.Note(SyncState::kCollection) != collection.url) {
            // What the file knew of another collection says nothing of this one.
            for (const char* prefix : {SyncState::kRecordPrefix, SyncState::kHrefPrefix}) {
                for (const auto& [name, value] : remote.Notes(prefix)) {
                    remote.RemoveNote(name);
                }
            }
            remote.RemoveNote(SyncState::kToken);
            // A stamp left from the other collection would limit the candidates to recent changes,
            // and older records would not be offered to the new one.
            remote.RemoveNote(SyncState::kStamp);
        }
        remote.SetNote(SyncState::kCollection, collection.url);
        remote.SetNote(SyncState::kSyncTokens, collection.syncTokens ? "1" : "0");
        return {};
    });
    return error ? int16_t(error.status) : int16_t(kNoError);
}

// A file that cannot be read gives the same empty answer as a file that is not bound.
std::string DavSync::BoundCollection() {
    std::string url;
    if (Reading([&] { url = StoreRemote(store_).Note(SyncState::kCollection); })) {
        return {};
    }
    return url;
}

// Needs a bound file. The answer is an empty error on success; on failure or cancellation the
// report still holds the counts reached so far. A progress callback that returns false cancels the
// run at the next step boundary, and pushes already finished are still noted.
DavError DavSync::Run(DavSyncReport& report, const DavProgress& progress) {
    StoreRemote remote(store_);
    std::string collection;
    std::string token;
    bool syncTokens = false;
    // The file's stamp as the run begins, and the one of the last run that left
    // nothing undone: only what changed after it can be for the server.
    int64_t startStamp = 0;
    std::optional<int64_t> sinceStamp;
    if (DavError error = Reading([&] {
            startStamp = remote.Stamp();
            collection = remote.Note(SyncState::kCollection);
            token = remote.Note(SyncState::kToken);
            syncTokens = remote.Note(SyncState::kSyncTokens) == "1";
            const std::string since = remote.Note(SyncState::kStamp);
            // At most 18 digits are accepted, so the largest value, 999999999999999999, fits into
            // 64 bits and stoll cannot throw. Any other text leaves the stamp unset, which makes
            // every record a candidate.
            if (!since.empty() && since.find_first_not_of("0123456789") == std::string::npos && since.size() < 19) {
                sinceStamp = std::stoll(since);
            }
        })) {
        return error;
    }
    if (collection.empty()) {
        return {DavFailure::kRefused, 0, "The file is not bound to a collection on a server."};
    }
    KnownStates states(remote, PathOf(collection), converter_.Extension());
    size_t step = 0;
    size_t steps = 3;
    const auto tell = [&]() {
        ++step;
        // The total is a guess until the pushes are counted, so it grows with the step and the
        // callback does not see a step beyond the total.
        steps = std::max(steps, step);
        return !progress || progress(step, steps);
    };
    const DavError cancelled{DavFailure::kCancelled, 0, "The synchronization was cancelled."};

    // ---- What changed on the server ----
    std::unordered_map<std::string, std::string> changed;  // href -> ETag
    std::unordered_set<std::string> removed;
    std::string newToken;
    // In a full run the server's answer covers the whole collection, so a known href that is
    // missing from it has been removed. An incremental answer names its removals itself.
    bool full = token.empty() || !syncTokens;
    if (syncTokens) {
        DavChanges changes;
        DavError error = client_.SyncCollection(collection, token, changes);
        // The server no longer accepts the token, so the question is asked again with an empty one
        // for a complete answer. The changes are reset first, so nothing from the refused request
        // mixes with the new answer.
        if (error.failure == DavFailure::kInvalidToken) {
            full = true;
            changes = {};
            error = client_.SyncCollection(collection, {}, changes);
        }
        if (error) {
            return error;
        }
        newToken = changes.token;
        for (DavResource& resource : changes.changed) {
            changed[resource.href] = resource.etag;
        }
        removed.insert(changes.removed.begin(), changes.removed.end());
    } else {
        std::vector<DavResource> all;
        if (DavError error = client_.ListResources(collection, all)) {
            return error;
        }
        for (DavResource& resource : all) {
            changed[resource.href] = resource.etag;
        }
    }
    report.fullListing = full;
    std::vector<std::string> wanted;
    if (DavError error = Reading([&] {
            if (full) {
                // What the file knows and the listing does not hold is gone from the server.
                states.LoadAll();
                for (const auto& [identity, state] : states.All()) {
                    // A state without an ETag belongs to a record that still waits to be sent, for
                    // instance after the server deleted it and the file changed it. Its absence
                    // from the listing is expected and must not delete it here.
                    if (state && changed.count(state->href) == 0 && !state->etag.empty()) {
                        removed.insert(state->href);
                    }
                }
            }
            for (const auto& [href, etag] : changed) {
                const std::string identity = states.IdentityOf(href);
                const RecordState* state = identity.empty() ? nullptr : states.Find(identity);
                // A matching ETag means the noted version is still the current one, so the body is
                // not fetched. This also spares records this side sent itself. Without an ETag
                // nothing can be compared, so the body is fetched.
                if (state == nullptr || state->etag != etag || etag.empty()) {
                    wanted.push_back(href);
                }
            }
        })) {
        return error;
    }
    if (!tell()) {
        return cancelled;
    }
    std::vector<DavResource> fetched;
    if (!wanted.empty()) {
        if (DavError error = client_.Fetch(collection, converter_.Kind(), wanted, fetched)) {
            return error;
        }
    }
    // Nothing has been written to the file up to here, so cancelling leaves both the records and
    // the token as they were.
    if (!tell()) {
        return cancelled;
    }

    // ---- The server's changes into the file, in one transaction ----
    const auto changedAt = [&](const Entry& entry) -> int64_t {
        const int64_t local = remote.TimeOfStamp(entry.stamp);
        return local == 0 ? 0 : UnixFromLocalTime(TimeValue(local));
    };
    // Records whose state this step left for the next one to send, unchanged in the
    // file itself.
    std::vector<Entry> touched;
    // Nothing came and nothing went: the file is not written for it, and the token
    // goes with the notes of the last step.
    const bool serverChanged = !fetched.empty() || !removed.empty();
    if (serverChanged) {
        if (DavError error = InUpdate(store_, [&]() -> DavError {
                std::vector<Entry> entries = remote.Entries();
                // The map points into the entries vector, which must therefore not change while
                // the merge runs. Records added by the merge do not appear in it.
                std::unordered_map<std::string, const Entry*> byIdentity;
                for (const Entry& entry : entries) {
                    byIdentity[entry.identity] = &entry;
                }
                const auto write = [&](const std::string& identity, const RecordState& state) {
                    states.Write(identity, state);
                };
                const auto put = [&](const Entry* at, const std::string& identity, const RecordData& data,
                                     const RecordState& state) {
                    remote.Put(at, identity, data);
                    write(identity, state);
                };
                for (const DavResource& resource : fetched) {
                    std::optional<DavConverter::Decoded> decoded = converter_.FromBody(resource.body);
                    if (!decoded) {
                        ++report.unreadable;
                        continue;
                    }
                    const std::string bytes = decoded->data.Encode();
                    // The hash covers the encoded record, the same form in which the file's own
                    // bytes are compared later; a differing hash in a later run means a change
                    // made in the file.
                    const RecordState agreed{resource.href, resource.etag, SyncState::HashOf(bytes), decoded->uid};
                    std::string identity = states.IdentityOf(resource.href);
                    if (identity.empty()) {
                        // Written by an earlier run that was cut short before it noted it.
                        const std::string own = states.OwnIdentity(resource.href);
                        // OwnHref gives a new record an href made from its identity, and that is
                        // what leads back here. If a run sent the record and stopped before noting
                        // it, the server lists an href without a state. Taking the existing record
                        // avoids a duplicate; with equal bytes only the state is written below.
                        if (!own.empty() && byIdentity.count(own) != 0 && states.Find(own) == nullptr) {
                            identity = own;
                        }
                    }
                    if (identity.empty()) {
                        put(nullptr, StoreRemote::NewIdentity(), decoded->data, agreed);
                        ++report.fromServer;
                        continue;
                    }
                    const auto found = byIdentity.find(identity);
                    if (found == byIdentity.end()) {
                        continue;  // the record cannot be read: it is left as it is
                    }
                    const Entry& entry = *found->second;
                    const RecordState* before = states.Find(identity);
                    const std::string agreedHash = before != nullptr ? before->hash : std::string();
                    if (entry.deleted) {
                        // A change beats a deletion: the server's version comes back.
                        put(&entry, identity, decoded->data, agreed);
                        ++report.fromServer;
                        continue;
                    }
                    // Equal contents are no conflict, even if both sides made the change. Only the
                    // state is brought up to date, and the record itself is not rewritten.
                    if (entry.bytes == bytes) {
                        write(identity, agreed);
                        continue;
                    }
                    // Without an agreed hash it cannot be shown that the file's version is
                    // unchanged, so it is treated as changed and not silently overwritten.
                    const bool changedHere = agreedHash.empty() || SyncState::HashOf(entry.bytes) != agreedHash;
                    if (!changedHere) {
                        put(&entry, identity, decoded->data, agreed);
                        ++report.fromServer;
                        continue;
                    }
                    // Changed on both sides: the later change wins, the other is kept as a copy.
                    const int64_t serverTime = decoded->changed != 0 ? decoded->changed : resource.modified;
                    // The server wins a tie: with 1000 on both sides the comparison is false,
                    // while a local 1001 against 1000 wins.
                    const bool localWins = changedAt(entry) > serverTime;
                    ++report.conflicts;
                    if (localWins) {
                        RecordData copy = decoded->data;
                        store_.MarkConflictCopy(copy);
                        remote.Put(nullptr, StoreRemote::NewIdentity(), copy);
                        // The file's version goes over the server's at the next step.
                        RecordState pending = agreed;
                        // The state pairs the server's new ETag with the old hash. If A was
                        // agreed, the file holds B and the server C, then B differs from A and is
                        // sent, and it is sent against C's ETag so the server sees the version
                        // being replaced. Noting C's hash would record an agreement the file's
                        // contents do not match.
                        pending.hash = agreedHash;
                        write(identity, pending);
                        touched.push_back(entry);
                        continue;
                    }
                    std::optional<RecordData> mine = RecordData::Decode(entry.bytes);
                    if (mine) {
                        // The file's version is saved under a new identity before the server's
                        // version takes its place. Having no state, the copy counts as a record
                        // the server does not know yet.
                        store_.MarkConflictCopy(*mine);
                        remote.Put(nullptr, StoreRemote::NewIdentity(), *mine);
                    }
                    put(&entry, identity, decoded->data, agreed);
                    ++report.fromServer;
                }
                for (const std::string& href : removed) {
                    const std::string identity = states.IdentityOf(href);
                    if (identity.empty()) {
                        continue;
                    }
                    const auto found = byIdentity.find(identity);
                    RecordState* state = states.Find(identity);
                    if (found != byIdentity.end() && !found->second->deleted && state != nullptr &&
                        SyncState::HashOf(found->second->bytes) != state->hash) {
                        // A change beats a deletion: the next step writes it again.
                        RecordState again = *state;
                        // The empty ETag says that the server holds no version to compare with. It
                        // makes the push step select the record, and it keeps a later full listing
                        // from taking the missing href for a removal.
                        again.etag.clear();
                        write(identity, again);
                        touched.push_back(*found->second);
                        continue;
                    }
                    // A record already deleted here needs no second removal and is not counted;
                    // only its state is dropped below.
                    if (found != byIdentity.end() && !found->second->deleted) {
                        remote.Remove(*found->second);
                        ++report.removed;
                    }
                    if (found != byIdentity.end()) {
                        states.Remove(identity);
                    }
                }
                if (syncTokens) {
                    // The token is stored in the same update as the records it covers. If the
                    // update fails, the old token stays and the next run asks for the same changes
                    // again.
                    remote.SetNote(SyncState::kToken, newToken);
                }
                return {};
            })) {
            return error;
        }
    }

    // ---- The file's changes to the server, one by one ----
    // What changed after the last run that left nothing undone, and what the step above
    // left to send; every record when the file cannot tell.
    std::vector<Entry> candidates;
    if (DavError error = Reading([&] {
            std::optional<std::vector<Entry>> since;
            if (sinceStamp) {
                since = remote.EntriesSince(*sinceStamp);
            }
            candidates = since ? std::move(*since) : remote.Entries();
        })) {
        return error;
    }
    {
        // A record can be both changed since the stamp and left over from the merge. The set lets
        // it in once, so it is not sent twice.
        std::unordered_set<std::string> listed;
        for (const Entry& entry : candidates) {
            listed.insert(entry.identity);
        }
        for (Entry& entry : touched) {
            if (listed.insert(entry.identity).second) {
                candidates.push_back(std::move(entry));
            }
        }
    }
    // The result of one finished push, held back until the next commit.
    struct Noted {
        std::string identity;
        std::optional<RecordState> state;  // empty: forgotten
    };
    std::vector<Noted> notes;
    // Whether the run left something for the next one, which must then look again
    // at what changed since the last clean run.
    bool leftUndone = false;
    const auto commitNotes = [&](bool last) -> DavError {
        const bool tokenPending = last && !serverChanged && syncTokens && newToken != token;
        // The stamp noted is the one from the start of the run, so a record changed while the run
        // was going on is looked at again next time. An unset earlier stamp differs from any
        // value, so the first clean run writes it.
        const bool stampPending = last && !leftUndone && sinceStamp != startStamp;
        if (notes.empty() && !tokenPending && !stampPending) {
            return {};
        }
        DavError error = InUpdate(store_, [&]() -> DavError {
            for (const Noted& note : notes) {
                if (note.state) {
                    states.Write(note.identity, *note.state);
                } else {
                    states.Remove(note.identity);
                }
            }
            if (tokenPending) {
                remote.SetNote(SyncState::kToken, newToken);
            }
            if (stampPending) {
                remote.SetNote(SyncState::kStamp, std::to_string(startStamp));
            }
            return {};
        });
        notes.clear();
        return error;
    };
    // These pointers refer to elements of candidates, which must not grow or be reordered from
    // here on.
    std::vector<const Entry*> pushes;
    if (DavError error = Reading([&] {
            for (const Entry& entry : candidates) {
                const RecordState* state = states.Find(entry.identity);
                if (entry.deleted) {
                    // A deleted record without a state has nothing on the server to delete, so it
                    // is passed over.
                    if (state != nullptr) {
                        pushes.push_back(&entry);
                    }
                    continue;
                }
                // Candidates also include records the merge has just written. Their hash equals
                // the agreed one, so they are not sent back to the server.
                if (state == nullptr || state->etag.empty() || SyncState::HashOf(entry.bytes) != state->hash) {
                    pushes.push_back(&entry);
                }
            }
        })) {
        return error;
    }
    // With two steps done and five pushes the total is 2 + 5 + 1 = 8; the last step is told after
    // the final commit.
    steps = step + pushes.size() + 1;
    DavError failure;
    for (const Entry* entry : pushes) {
        if (!tell()) {
            failure = cancelled;
            break;
        }
        RecordState* known = states.Find(entry->identity);
        if (entry->deleted) {
            const RecordState& state = *known;
            // Without an ETag there is no version on the server to delete, so the request is
            // skipped and only the state is forgotten.
            DavError error = state.etag.empty() ? DavError{} : client_.Delete(state.href, state.etag);
            if (error.failure == DavFailure::kPrecondition) {
                ++report.postponed;  // changed there meanwhile: the next run brings it back
                leftUndone = true;
                continue;
            }
            // A resource that is already gone counts as deleted. Other errors leave the loop
            // instead of the method, so the pushes finished before them are still noted.
            if (error && error.failure != DavFailure::kNotFound) {
                failure = error;
                break;
            }
            ++report.removed;
            notes.push_back({entry->identity, std::nullopt});
        } else {
            std::optional<RecordData> data = RecordData::Decode(entry->bytes);
            if (!data) {
                continue;  // its next change brings it here again
            }
            // A record sent for the first time gets an href and a uid derived from its identity,
            // so a repeated attempt uses the same ones. The ETag and hash stay empty until the
            // server has accepted it.
            RecordState state = known != nullptr ? *known
                                                 : RecordState{states.OwnHref(entry->identity), {}, {},
                                                               SyncState::Hex(entry->identity)};
            const std::string body = converter_.ToBody(*data, state.uid, [&] {
                int64_t when = 0;
                // If the time cannot be read, when stays 0 and the record is sent all the same.
                Reading([&] { when = changedAt(*entry); });
                return when;
            }());
            if (body.empty()) {
                // A record the server cannot hold (a series left without a date): it
                // stays in the file, and the rest of the file goes on.
                ++report.unreadable;
                // This does not count as left undone, so the stamp may move past the record, and
                // it is tried again only when it becomes a candidate anew.
                continue;
            }
            std::string etag;
            DavError error = client_.Put(state.href, body, converter_.ContentType(), state.etag, etag);
            if (error.failure == DavFailure::kPrecondition) {
                ++report.postponed;  // changed there meanwhile: the next run merges it
                leftUndone = true;
                continue;
            }
            if (error) {
                failure = error;
                break;
            }
            ++report.toServer;
            state.etag = etag;
            // The hash is taken from the bytes that were sent, not from what the file may hold by
            // now, so a later edit still shows as a change.
            state.hash = SyncState::HashOf(entry->bytes);
            notes.push_back({entry->identity, state});
        }
        // With 150 successful pushes the notes are committed after 64 and after 128, and the last
        // 22 go with the final commit.
        if (notes.size() >= kPushesPerCommit) {
            if (DavError error = commitNotes(false)) {
                return error;
            }
        }
    }
    // A failure or a cancellation keeps the old stamp, so the records not reached are candidates
    // again in the next run.
    leftUndone = leftUndone || bool(failure);
    if (DavError error = commitNotes(true)) {
        return error;
    }
    if (!failure) {
        // The callback's answer is ignored here, since nothing is left to cancel.
        tell();
    }
    return failure;
}

}  // namespace vel::dav
