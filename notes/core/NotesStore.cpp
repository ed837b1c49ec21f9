/*
 * Makes the records of the notes file as Note objects and reads them all with one range query.
 */
#include "core/NotesStore.h"

#include "core/Note.h"

namespace notes {

NotesStore::NotesStore(std::string path) : vel::HostDatabaseFile(std::move(path), kKind) {}

vel::RecordPtr NotesStore::MakeRecord() {
    return std::make_shared<Note>();
}

int16_t NotesStore::QueryAll(vel::RecordList& out) {
    // The two keys span all 32-bit ids.
    const auto low = IdKey(0);
    const auto high = IdKey(0xFFFFFFFF);
    return QueryRange(low, high, 0, out);
}

}  // namespace notes
