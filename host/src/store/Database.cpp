/*
 * Wraps one SQLite connection. Open returns SQLite's result code and sets db_ only on success,
 * while Exec and QueryInt pass failures to Fail, which adds the path kept by Open. Statements need
 * a successful Open first; Close may be called at any time, and both Open and the destructor do
 * so.
 */
#include "store/Database.h"

#include <sqlite3.h>

#include "store/SqliteErrors.h"
#include "store/StoreTestHooks.h"
#include "velcore/HostDatabaseFile.h"

namespace vel {
std::string Database::FileUri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    // An absolute path needs an empty authority in front of it.
    if (!path.empty() && path[0] == '/') {
        uri += "//";
    }
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        // Unescaped, "?" or "#" would end the path early, and "%" would be read as the start of an
        // escape.
        if (c == '%' || c == '?' || c == '#') {
            uri += '%';
            uri += kHex[uint8_t(c) >> 4];
            uri += kHex[uint8_t(c) & 15];
            continue;
        }
        uri += c;
    }
    uri += parameters;
    return uri;
}

Database::~Database() {
    Close();
}

int Database::Open(const std::string& path, Access access) {
    Close();
    path_ = path;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const char* parameters = "";
    switch (access) {
        case Access::kReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            parameters = "?mode=rw";
            break;
        case Access::kReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            parameters = "?mode=ro";
            break;
        // With immutable, SQLite takes no locks and looks for no changes, so this mode suits only
        // files nobody writes meanwhile.
        case Access::kImmutable:
            flags |= SQLITE_OPEN_READONLY;
            parameters = "?mode=ro&immutable=1";
            break;
        case Access::kCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            parameters = "?mode=rwc";
            break;
    }
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(FileUri(path, parameters).c_str(), &db, flags, StoreTestHooks::VfsName());
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close_v2(db);
        return rc;
    }
    sqlite3_extended_result_codes(db, 1);
    // Writers on one file take turns: one that finds it busy waits before giving up.
    sqlite3_busy_timeout(db, HostDatabaseFile::kBusyMilliseconds);
    db_ = db;
    return SQLITE_OK;
}

void Database::Close() {
    if (db_ == nullptr) {
        return;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Counts the rows of the latest INSERT, UPDATE or DELETE only, so read it before running another.
int64_t Database::Changes() const {
    return sqlite3_changes64(db_);
}

void Database::Exec(const char* sql) const {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
}

// Returns the first column of the first row. No row gives 0, which callers cannot tell from a
// stored 0.
int64_t Database::QueryInt(const char* sql) const {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
    rc = sqlite3_step(stmt);
    const int64_t value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    // Finalized after the value is read but before Fail, so an error while stepping does not leak
    // the statement.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fail(rc);
    }
    return value;
}

bool Database::InTransaction() const {
    // SQLite switches autocommit off between BEGIN and the matching COMMIT or ROLLBACK.
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

void Database::Fail(int rc) const {
    RaiseSqliteError(rc, path_);
}

}  // namespace vel
