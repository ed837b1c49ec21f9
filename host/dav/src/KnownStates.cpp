/*
 * Caches records' sync states in front of the store, reading them one at a time or, through
 * LoadAll, all at once. Until that full load, the index from href to identity stays empty, so
 * IdentityOf tries direct reads first and loads everything as its last resort. Write and Remove
 * change the store before the cache, so an error raised midway leaves the cached state as it was.
 */
#include "KnownStates.h"

namespace vel::dav {

void KnownStates::LoadAll() {
    if (complete_) {
        return;
    }
    // What this run has set stays; the file has the rest.
    for (auto& [identity, state] : SyncState::ReadAll(remote_)) {
        // An entry that holds nothing also counts as present, so a record removed earlier in this
        // run is not brought back.
        states_.try_emplace(identity, std::move(state));
    }
    byHref_.clear();
    for (const auto& [identity, state] : states_) {
        if (state) {
            byHref_[state->href] = identity;
        }
    }
    complete_ = true;
}

RecordState* KnownStates::Find(const std::string& identity) {
    auto found = states_.find(identity);
    if (found == states_.end()) {
        if (complete_) {
            return nullptr;
        }
        // An empty result is cached as well, which spares a second read for a record without
        // state.
        found = states_.emplace(identity, SyncState::Read(remote_, identity)).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::string KnownStates::IdentityOf(const std::string& href) {
    if (!complete_) {
        // A resource of this file's own naming is found without reading the others.
        const std::string own = OwnIdentity(href);
        // The name alone proves nothing: the record may have moved to another href since, so its
        // state must agree.
        if (const RecordState* state = own.empty() ? nullptr : Find(own); state != nullptr && state->href == href) {
            return own;
        }
        // Another client's name, through its index note (checked: an older program may
        // have left one behind).
        if (own.empty()) {
            const std::optional<std::string> named = SyncState::FromHex(remote_.Note(SyncState::kHrefPrefix + href));
            if (const RecordState* state = named && !named->empty() ? Find(*named) : nullptr;
                state != nullptr && state->href == href) {
                return *named;
            }
        }
        // A name in this file's own form that failed the check above may still stand in another
        // record's state, which takes the full index to find.
        LoadAll();
    }
    const auto found = byHref_.find(href);
    return found == byHref_.end() ? std::string() : found->second;
}

void KnownStates::Write(const std::string& identity, const RecordState& state) {
    if (const RecordState* before = Find(identity); before != nullptr && before->href != state.href &&
                                                    Foreign(before->href)) {
        remote_.RemoveNote(SyncState::kHrefPrefix + before->href);
    }
    if (Foreign(state.href)) {
        remote_.SetNote(SyncState::kHrefPrefix + state.href, SyncState::Hex(identity));
    }
    SyncState::Write(remote_, identity, state);
    Set(identity, state);
}

void KnownStates::Remove(const std::string& identity) {
    if (const RecordState* before = Find(identity); before != nullptr && Foreign(before->href)) {
        remote_.RemoveNote(SyncState::kHrefPrefix + before->href);
    }
    SyncState::Remove(remote_, identity);
    Forget(identity);
}

void KnownStates::Set(const std::string& identity, const RecordState& state) {
    std::optional<RecordState>& kept = states_[identity];
    if (complete_) {
        if (kept && kept->href != state.href) {
            byHref_.erase(kept->href);
        }
        byHref_[state.href] = identity;
    }
    kept = state;
}

void KnownStates::Forget(const std::string& identity) {
    std::optional<RecordState>& kept = states_[identity];
    if (complete_ && kept) {
        byHref_.erase(kept->href);
    }
    // The emptied entry stays in the map: Find then answers null without reading the store, and
    // LoadAll cannot refill it.
    kept.reset();
}

std::string KnownStates::OwnHref(const std::string& identity) const {
    return root_ + SyncState::Hex(identity) + extension_;
}

std::string KnownStates::OwnIdentity(const std::string& href) const {
    // The size test also keeps the length passed to substr above zero: with a root of 3 characters
    // and an extension of 4, an href of 7 or fewer is turned away.
    if (href.size() <= root_.size() + extension_.size() || href.compare(0, root_.size(), root_) != 0 ||
        href.compare(href.size() - extension_.size(), extension_.size(), extension_) != 0) {
        return {};
    }
    const std::optional<std::string> identity =
        SyncState::FromHex(href.substr(root_.size(), href.size() - root_.size() - extension_.size()));
    return identity && identity->size() == StoreRemote::kIdentityBytes ? *identity : std::string();
}

}  // namespace vel::dav
