#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "SyncState.h"

namespace vel::dav {

// The records' states of a bound file, read as a run needs them: one at a time for
// the few records an incremental run meets, all at once where it must see every one
// (a full listing, a resource another client named). Reads raise the store's errors.
class KnownStates {
public:
    // root: the collection's path; extension: what ends the resources' names.
    KnownStates(StoreRemote& remote, std::string root, std::string extension)
        : remote_(remote), root_(std::move(root)), extension_(std::move(extension)) {}

    void LoadAll();
    bool Complete() const { return complete_; }

    // The state of identity; null when the file keeps none.
    RecordState* Find(const std::string& identity);
    // The identity whose state names href; empty when none does.
    std::string IdentityOf(const std::string& href);
    // Every state by identity, once LoadAll has run.
    const std::unordered_map<std::string, std::optional<RecordState>>& All() const { return states_; }

    // Keeps state as identity's, in the file too (inside an update).
    void Write(const std::string& identity, const RecordState& state);
    // Forgets identity's state, in the file too (inside an update).
    void Remove(const std::string& identity);

    // The resource this file names for a record of its own, and back: the identity of
    // such a name (empty for any other).
    std::string OwnHref(const std::string& identity) const;
    std::string OwnIdentity(const std::string& href) const;

private:
    void Set(const std::string& identity, const RecordState& state);
    void Forget(const std::string& identity);
    bool Foreign(const std::string& href) const { return OwnIdentity(href).empty(); }

    StoreRemote& remote_;
    std::string root_;
    std::string extension_;
    // Nothing: known to have no state.
    std::unordered_map<std::string, std::optional<RecordState>> states_;
    std::unordered_map<std::string, std::string> byHref_;  // once complete
    bool complete_ = false;
};

}  // namespace vel::dav
