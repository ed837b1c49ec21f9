#pragma once

#include <cstdint>
#include <string>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

class HostDatabaseFile;
class HostDocument;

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
VEL_EXPORT void SynchronizeDocument(HostDocument& doc, const ResourceModule* module,
                                    int promptString, int cancelledString);

}  // namespace vel
