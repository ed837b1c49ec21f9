#include "velcore/dav/DavSync.h"

#include <QUrl>

#include <unordered_map>
#include <unordered_set>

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

int16_t DavSync::Bind(const DavCollection& collection) {
    StoreRemote remote(store_);
    const DavError error = InUpdate(store_, [&]() -> DavError {
        if (remote.Note(SyncState::kCollection) != collection.url) {
            // What the file knew of another collection says nothing of this one.
            for (const auto& [name, value] : remote.Notes(SyncState::kRecordPrefix)) {
                remote.RemoveNote(name);
            }
            remote.RemoveNote(SyncState::kToken);
        }
        remote.SetNote(SyncState::kCollection, collection.url);
        remote.SetNote(SyncState::kSyncTokens, collection.syncTokens ? "1" : "0");
        return {};
    });
    return error ? int16_t(error.status) : int16_t(kNoError);
}

std::string DavSync::BoundCollection() {
    std::string url;
    if (Reading([&] { url = StoreRemote(store_).Note(SyncState::kCollection); })) {
        return {};
    }
    return url;
}

DavError DavSync::Run(DavSyncReport& report, const DavProgress& progress) {
    StoreRemote remote(store_);
    std::string collection;
    std::string token;
    bool syncTokens = false;
    States states;
    if (DavError error = Reading([&] {
            collection = remote.Note(SyncState::kCollection);
            token = remote.Note(SyncState::kToken);
            syncTokens = remote.Note(SyncState::kSyncTokens) == "1";
            states = SyncState::ReadAll(remote);
        })) {
        return error;
    }
    if (collection.empty()) {
        return {DavFailure::kRefused, 0, "The file is not bound to a collection on a server."};
    }
    const std::string root = PathOf(collection);
    size_t step = 0;
    size_t steps = 3;
    const auto tell = [&]() {
        ++step;
        steps = std::max(steps, step);
        return !progress || progress(step, steps);
    };
    const DavError cancelled{DavFailure::kCancelled, 0, "The synchronization was cancelled."};

    // ---- What changed on the server ----
    std::unordered_map<std::string, std::string> changed;  // href -> ETag
    std::unordered_set<std::string> removed;
    std::string newToken;
    bool full = token.empty() || !syncTokens;
    if (syncTokens) {
        DavChanges changes;
        DavError error = client_.SyncCollection(collection, token, changes);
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
    std::unordered_map<std::string, std::string> byHref;  // href -> identity
    for (const auto& [identity, state] : states) {
        byHref[state.href] = identity;
    }
    if (full) {
        // What the file knows and the listing does not hold is gone from the server.
        for (const auto& [href, identity] : byHref) {
            if (changed.count(href) == 0 && !states[identity].etag.empty()) {
                removed.insert(href);
            }
        }
    }
    std::vector<std::string> wanted;
    for (const auto& [href, etag] : changed) {
        const auto known = byHref.find(href);
        if (known == byHref.end() || states[known->second].etag != etag || etag.empty()) {
            wanted.push_back(href);
        }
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
    if (!tell()) {
        return cancelled;
    }

    // ---- The server's changes into the file, in one transaction ----
    const auto ownHref = [&](const std::string& identity) {
        return root + SyncState::Hex(identity) + converter_.Extension();
    };
    const auto changedAt = [&](const Entry& entry) -> int64_t {
        const int64_t local = remote.TimeOfStamp(entry.stamp);
        return local == 0 ? 0 : UnixFromLocalTime(TimeValue(local));
    };
    if (DavError error = InUpdate(store_, [&]() -> DavError {
            std::vector<Entry> entries = remote.Entries();
            std::unordered_map<std::string, const Entry*> byIdentity;
            std::unordered_map<std::string, std::string> byOwnHref;
            for (const Entry& entry : entries) {
                byIdentity[entry.identity] = &entry;
                if (states.count(entry.identity) == 0) {
                    byOwnHref[ownHref(entry.identity)] = entry.identity;
                }
            }
            const auto put = [&](const Entry* at, const std::string& identity, const RecordData& data,
                                 const RecordState& state) {
                remote.Put(at, identity, data);
                states[identity] = state;
                SyncState::Write(remote, identity, state);
            };
            for (const DavResource& resource : fetched) {
                std::optional<DavConverter::Decoded> decoded = converter_.FromBody(resource.body);
                if (!decoded) {
                    ++report.unreadable;
                    continue;
                }
                const std::string bytes = decoded->data.Encode();
                const RecordState agreed{resource.href, resource.etag, SyncState::HashOf(bytes),
                                         decoded->uid};
                std::string identity;
                if (const auto known = byHref.find(resource.href); known != byHref.end()) {
                    identity = known->second;
                } else if (const auto own = byOwnHref.find(resource.href); own != byOwnHref.end()) {
                    identity = own->second;  // written by an earlier run that was cut short
                }
                if (identity.empty()) {
                    const std::string fresh = StoreRemote::NewIdentity();
                    put(nullptr, fresh, decoded->data, agreed);
                    ++report.fromServer;
                    continue;
                }
                const auto found = byIdentity.find(identity);
                if (found == byIdentity.end()) {
                    continue;  // the record cannot be read: it is left as it is
                }
                const Entry& entry = *found->second;
                const auto stateAt = states.find(identity);
                const bool agreedBefore = stateAt != states.end() && !stateAt->second.hash.empty();
                if (entry.deleted) {
                    // A change beats a deletion: the server's version comes back.
                    put(&entry, identity, decoded->data, agreed);
                    ++report.fromServer;
                    continue;
                }
                if (entry.bytes == bytes) {
                    states[identity] = agreed;
                    SyncState::Write(remote, identity, agreed);
                    continue;
                }
                const bool changedHere = !agreedBefore || SyncState::HashOf(entry.bytes) != stateAt->second.hash;
                if (!changedHere) {
                    put(&entry, identity, decoded->data, agreed);
                    ++report.fromServer;
                    continue;
                }
                // Changed on both sides: the later change wins, the other is kept as a copy.
                const int64_t serverTime = decoded->changed != 0 ? decoded->changed : resource.modified;
                const bool localWins = changedAt(entry) > serverTime;
                ++report.conflicts;
                if (localWins) {
                    RecordData copy = decoded->data;
                    store_.MarkConflictCopy(copy);
                    remote.Put(nullptr, StoreRemote::NewIdentity(), copy);
                    // The file's version goes over the server's at the next step.
                    RecordState pending = agreed;
                    pending.hash = agreedBefore ? stateAt->second.hash : std::string();
                    states[identity] = pending;
                    SyncState::Write(remote, identity, pending);
                    continue;
                }
                std::optional<RecordData> mine = RecordData::Decode(entry.bytes);
                if (mine) {
                    store_.MarkConflictCopy(*mine);
                    remote.Put(nullptr, StoreRemote::NewIdentity(), *mine);
                }
                put(&entry, identity, decoded->data, agreed);
                ++report.fromServer;
            }
            for (const std::string& href : removed) {
                const auto known = byHref.find(href);
                if (known == byHref.end()) {
                    continue;
                }
                const std::string identity = known->second;
                const auto found = byIdentity.find(identity);
                RecordState& state = states[identity];
                if (found != byIdentity.end() && !found->second->deleted &&
                    SyncState::HashOf(found->second->bytes) != state.hash) {
                    // A change beats a deletion: the next step writes it again.
                    state.etag.clear();
                    SyncState::Write(remote, identity, state);
                    continue;
                }
                if (found != byIdentity.end() && !found->second->deleted) {
                    remote.Remove(*found->second);
                    ++report.removed;
                }
                if (found != byIdentity.end()) {
                    states.erase(identity);
                    SyncState::Remove(remote, identity);
                }
            }
            if (syncTokens) {
                remote.SetNote(SyncState::kToken, newToken);
            }
            return {};
        })) {
        return error;
    }

    // ---- The file's changes to the server, one by one ----
    std::vector<Entry> entries;
    if (DavError error = Reading([&] { entries = remote.Entries(); })) {
        return error;
    }
    struct Noted {
        std::string identity;
        std::optional<RecordState> state;  // empty: forgotten
    };
    std::vector<Noted> notes;
    const auto commitNotes = [&]() -> DavError {
        if (notes.empty()) {
            return {};
        }
        DavError error = InUpdate(store_, [&]() -> DavError {
            for (const Noted& note : notes) {
                if (note.state) {
                    SyncState::Write(remote, note.identity, *note.state);
                } else {
                    SyncState::Remove(remote, note.identity);
                }
            }
            return {};
        });
        notes.clear();
        return error;
    };
    std::vector<const Entry*> pushes;
    for (const Entry& entry : entries) {
        const auto stateAt = states.find(entry.identity);
        if (entry.deleted) {
            if (stateAt != states.end()) {
                pushes.push_back(&entry);
            }
            continue;
        }
        if (stateAt == states.end() || stateAt->second.etag.empty() ||
            SyncState::HashOf(entry.bytes) != stateAt->second.hash) {
            pushes.push_back(&entry);
        }
    }
    steps = step + pushes.size() + 1;
    DavError failure;
    for (const Entry* entry : pushes) {
        if (!tell()) {
            failure = cancelled;
            break;
        }
        const auto stateAt = states.find(entry->identity);
        if (entry->deleted) {
            const RecordState& state = stateAt->second;
            DavError error = state.etag.empty() ? DavError{} : client_.Delete(state.href, state.etag);
            if (error.failure == DavFailure::kPrecondition) {
                ++report.postponed;  // changed there meanwhile: the next run brings it back
                continue;
            }
            if (error && error.failure != DavFailure::kNotFound) {
                failure = error;
                break;
            }
            ++report.removed;
            notes.push_back({entry->identity, std::nullopt});
        } else {
            std::optional<RecordData> data = RecordData::Decode(entry->bytes);
            if (!data) {
                continue;
            }
            RecordState state = stateAt != states.end()
                                    ? stateAt->second
                                    : RecordState{ownHref(entry->identity), {}, {}, SyncState::Hex(entry->identity)};
            const std::string body = converter_.ToBody(*data, state.uid, [&] {
                int64_t when = 0;
                Reading([&] {
                    const int64_t local = remote.TimeOfStamp(entry->stamp);
                    when = local == 0 ? 0 : UnixFromLocalTime(TimeValue(local));
                });
                return when;
            }());
            if (body.empty()) {
                // A record the server cannot hold (a series left without a date): it
                // stays in the file, and the rest of the file goes on.
                ++report.unreadable;
                continue;
            }
            std::string etag;
            DavError error = client_.Put(state.href, body, converter_.ContentType(), state.etag, etag);
            if (error.failure == DavFailure::kPrecondition) {
                ++report.postponed;  // changed there meanwhile: the next run merges it
                continue;
            }
            if (error) {
                failure = error;
                break;
            }
            ++report.toServer;
            state.etag = etag;
            state.hash = SyncState::HashOf(entry->bytes);
            states[entry->identity] = state;
            notes.push_back({entry->identity, state});
        }
        if (notes.size() >= kPushesPerCommit) {
            if (DavError error = commitNotes()) {
                return error;
            }
        }
    }
    if (DavError error = commitNotes()) {
        return error;
    }
    if (!failure) {
        tell();
    }
    return failure;
}

}  // namespace vel::dav
