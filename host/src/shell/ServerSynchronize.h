#pragma once

#include <string>

#include "velcore/ResourceModule.h"

namespace vel {

class HostDatabaseFile;
class HostDocument;
struct ServerRecords;

// Synchronize "with the server" of a document: the choice between the server and a
// file, and the run through the installed ServerSync behind the status window.
class ServerSynchronize {
public:
    enum class Choice { kServer, kFile, kCancel };

    // Whether the choice is offered: the program installed ServerSync and the
    // Accounts page holds an address and a user name.
    static bool Offered();
    // Host dialog 6100 for the document's file name.
    static Choice Ask(const std::string& fileName);
    // Runs the synchronization and tells its outcome; cancelledString of module is
    // the plug-in's cancelled message.
    static void Run(HostDocument& doc, HostDatabaseFile& store, const ResourceModule* module,
                    int cancelledString, const ServerRecords& records);
};

}  // namespace vel
