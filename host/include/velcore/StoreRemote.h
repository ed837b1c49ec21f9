#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"

namespace vel {

class HostDatabaseFile;

// What synchronization with a server reads of an open store and writes to it: every
// record and deletion with its identity, notes kept in the file beside the records,
// and records written under a given identity. Reads raise their errors; writes belong
// inside an update (BeginUpdate/EndUpdate), so that records and notes commit together.
class VEL_EXPORT StoreRemote {
public:
    // Bytes of a record's identity.
    static constexpr size_t kIdentityBytes = 16;

    struct Entry {
        std::string identity;
        RecordId id = 0;
        std::string bytes;  // RecordData::Encode of the record; empty when deleted
        int64_t stamp = 0;
        bool deleted = false;
    };

    explicit StoreRemote(HostDatabaseFile& store) : store_(store) {}

    // Every record and deletion. A record whose bytes cannot be read is left out, and
    // so is a deletion of an identity that has a record.
    std::vector<Entry> Entries();
    // The records and deletions changed after stamp (one of Stamp()), left out as
    // Entries leaves them out; nothing when the file's log of changes cannot tell.
    std::optional<std::vector<Entry>> EntriesSince(int64_t stamp);
    // The stamp of the file's last committed change.
    int64_t Stamp();
    // The clock's local time of the change that took stamp; 0 when the file does not
    // know.
    int64_t TimeOfStamp(int64_t stamp);

    // A note of the file; empty when unwritten.
    std::string Note(const std::string& name);
    // Every note whose name begins with prefix, by name.
    std::vector<std::pair<std::string, std::string>> Notes(const std::string& prefix);
    void SetNote(const std::string& name, const std::string& value);
    void RemoveNote(const std::string& name);

    // Writes data as the record of identity: over the record or deletion at (one of
    // Entries), or, at null, as a new record that takes the identity. Returns the
    // record's id.
    RecordId Put(const Entry* at, const std::string& identity, const RecordData& data);
    // Deletes the record at, unless it is a deletion already.
    void Remove(const Entry& at);
    // A new identity for a record that the file does not have yet.
    static std::string NewIdentity();

private:
    HostDatabaseFile& store_;
};

}  // namespace vel
