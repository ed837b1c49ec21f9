#pragma once

#include <cstdint>

namespace vel {

// Error codes raised and returned by the host. The values are part of what the
// plug-ins see (some are tested by number), so they never change; new codes are
// added at the end. The host's string table carries a message under each code.
enum ErrorCode : int16_t {
    kNoError = 0,
    kErrCancelled = 1,          // the user cancelled; not an error worth a message

    kErrFileNotFound = 9001,     // no file at the path
    kErrNotRecordFile = 9002,    // the file is not a record file of this suite
    kErrWrongKind = 9003,        // a record file of another kind (".NM" opened as ".CL")
    kErrDamaged = 9004,          // a record file that is truncated or corrupt
    kErrInUse = 9005,            // the file is open in another window or program
    kErrWriteProtected = 9006,   // the file, or its folder, cannot be written
    kErrDiskFull = 9007,         // no space left; nothing of the failed change was written
    kErrIo = 9008,               // the operating system refused a read or write
    kErrNoRecord = 9009,         // no record with that id
    kErrOutOfMemory = 9010,
    kErrBadArgument = 9011,      // a value outside what the operation accepts
    kErrFileExists = 9012,       // creating a file where one already exists
    kErrFieldTooLarge = 9013,    // a field or record beyond the store's limits
    kErrNotOpen = 9014,          // the store is not open
    kErrSyncNeverSynced = 9015,  // reserved for synchronization
    kErrSyncConflict = 9016,     // reserved for synchronization
    kErrNoResource = 9017,       // a resource that the module does not carry
    kErrBadResource = 9018,      // a resource whose bytes do not parse
    kErrPluginLoad = 9019,       // a plug-in library could not be loaded
    kErrInternal = 9020,         // an unexpected failure inside the host
    kErrIsFolder = 9021,         // a folder where a file was expected
    kErrBadExchangeFile = 9022,  // an exchange file that cannot be imported (info: where, why)
    kErrPrintFailed = 9023,      // a print job the device or the printout could not finish
};

}  // namespace vel
