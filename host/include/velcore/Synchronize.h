#pragma once

#include <cstdint>
#include <string>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

class HostDatabaseFile;
class HostDocument;

namespace dav {
class DavConverter;
}

// What a document's records are on a server, for Synchronize "with the server": the
// plug-in's converter and what a calendar collection must hold for them ("VEVENT",
// "VTODO"; empty for an address book).
struct ServerRecords {
    const dav::DavConverter& converter;
    std::string component;
};

// Merges store with the record file at path (MergeStoreFile) behind the host's status
// window, whose Cancel stops the merge before anything is written. statusString: the
// host string that counts the window's items, -1 for the host's own count (6113).
// Returns 0 when both files were written, 1 when cancelled (nothing changed), 9015 or
// 9016 when both were written and the two had never met or records had been changed
// in both, or the error that stopped it (nothing changed).
VEL_EXPORT int16_t SynchronizeStores(HostDatabaseFile& store, const std::string& path,
                                     int statusString);

// A document's synchronize command (File > Synchronize...), the same for every
// plug-in with a document kind: the user picks a file of the kind with the prompt
// promptString of module (filled with the document's file name); the document's own
// file is refused (5608), a file open in another document is closed first when the
// user agrees (5606 under 5607); then the outcome of SynchronizeStores is told:
// 5611, 5609 or 5610 in a note, a cancel with cancelledString of module, an error in
// its message. The document redisplays itself after any outcome.
//
// With server, when the program installed ServerSync and the Accounts page holds an
// account, the user first chooses "with the server" or "with a file" (host dialog
// 6100): with the server, the file is synchronized with the collection it is bound
// to behind the status window, whose Cancel stops it between requests (the next
// synchronization completes what was begun); the outcome is told in a note (5622,
// 5624, 5625), a cancel with cancelledString, a failure in words (5623).
VEL_EXPORT void SynchronizeDocument(HostDocument& doc, const ResourceModule* module,
                                    int promptString, int cancelledString,
                                    const ServerRecords* server = nullptr);

}  // namespace vel
