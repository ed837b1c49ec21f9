#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "velcore/StoreRemote.h"

namespace vel::dav {

// What a file keeps of one record's last agreement with the server.
struct RecordState {
    std::string href;  // the resource's path on the server
    std::string etag;  // its ETag then; empty when the server has no such resource
    std::string hash;  // of the record's bytes then; empty when it never agreed
    std::string uid;
};

// The notes a bound file keeps, named so that they read back with one prefix.
class SyncState {
public:
    static constexpr const char* kCollection = "dav collection";
    static constexpr const char* kSyncTokens = "dav sync-tokens";
    static constexpr const char* kToken = "dav token";
    static constexpr const char* kRecordPrefix = "dav record ";
    // The file's stamp when the last run that left nothing undone began: what changed
    // after it is all a run has to look at.
    static constexpr const char* kStamp = "dav stamp";
    // The identity (hex) of the record at a resource another client named, so that an
    // incremental run finds it without reading every state.
    static constexpr const char* kHrefPrefix = "dav href ";

    // Every record's state, by identity.
    static std::unordered_map<std::string, RecordState> ReadAll(StoreRemote& remote);
    // One record's state; nothing when the file keeps none.
    static std::optional<RecordState> Read(StoreRemote& remote, const std::string& identity);
    static void Write(StoreRemote& remote, const std::string& identity, const RecordState& state);
    static void Remove(StoreRemote& remote, const std::string& identity);

    static std::string Hex(const std::string& bytes);
    static std::optional<std::string> FromHex(const std::string& hex);
    // A digest of a record's stored bytes, as hex.
    static std::string HashOf(const std::string& bytes);
};

}  // namespace vel::dav
