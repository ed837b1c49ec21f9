/*
 * Translates SQLite result codes into the error codes of this program, and raises them with a file
 * path attached.
 */
#include "store/SqliteErrors.h"

#include <sqlite3.h>

#include "velcore/ErrorFrame.h"

namespace vel {

int16_t ErrorFromSqlite(int rc) {
    // The low byte is the primary code; extended codes add detail above it. SQLITE_IOERR_READ,
    // 266, becomes 10, SQLITE_IOERR.
    switch (rc & 0xFF) {
        case SQLITE_OK:
            return kNoError;
        case SQLITE_FULL:
            return kErrDiskFull;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return kErrDamaged;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
            return kErrIo;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return kErrWriteProtected;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return kErrInUse;
        case SQLITE_NOMEM:
            return kErrOutOfMemory;
        case SQLITE_TOOBIG:
            return kErrFieldTooLarge;
        default:
            // Codes without a case, such as SQLITE_CONSTRAINT, end up here.
            return kErrInternal;
    }
}

void RaiseSqliteError(int rc, const std::string& path) {
    RaiseError(ErrorFromSqlite(rc), nullptr, path);
}

}  // namespace vel
