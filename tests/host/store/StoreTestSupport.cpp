/*
 * Gives the store tests a small concrete store, shortcuts for committing and listing records, and
 * ways round the store to its file. Records made by AddRecord carry a key field that the store's
 * commit turns into an index key through BuildKey. Failures come back as plain values: RaisedBy
 * turns a raised error into its code, and RunInChild turns the end of a forked process into a
 * number. The raw SQL helpers share one function that opens its own connection for each call, so
 * they see what has been committed to the file and not what a store object holds in memory.
 */
#include "StoreTestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "velcore/ErrorFrame.h"

namespace vel::test {

// Copies the field's first bytes into the key, cutting what does not fit. A shorter field leaves
// the rest of the key as it came in, so the padding relies on a key that starts out zeroed: {4} in
// a four-byte key sets the first byte alone. A record without the field succeeds with the key
// untouched.
bool TestStore::BuildKey(int index, const HostRecord& record, std::span<uint8_t> key) {
    ++keysBuilt;
    keyIds.push_back(record.Id());
    const std::string* field = record.Data().Find(index == 1 ? kKeyTag : kOtherTag);
    if (field == nullptr) {
        return true;
    }
    std::copy_n(field->begin(), std::min(field->size(), key.size()), key.begin());
    return true;
}

// Catches HostError alone; an exception of another type passes through and fails the test.
int16_t RaisedBy(const std::function<void()>& body) {
    try {
        body();
    } catch (const HostError& error) {
        return error.Code();
    }
    return 0;
}

// With an empty key the field is left unset, which is not the same as setting it to no bytes:
// BuildKey then finds no field at all.
RecordPtr AddRecord(HostDatabaseFile& store, const std::string& text, const Bytes& key) {
    RecordPtr record = store.NewRecord();
    RecordAccessor access(record);
    access.SetFieldShort(kKindTag, 1000);
    access.SetFieldText(kTextTag, text);
    if (!key.empty()) {
        access.SetFieldBytes(kKeyTag, std::string(key.begin(), key.end()));
    }
    store.CommitRecord(*record);
    return record;
}

std::string TextOf(const RecordPtr& record) {
    return RecordAccessor(record).GetRecordText();
}

std::vector<std::string> Texts(const RecordList& records) {
    std::vector<std::string> texts;
    for (const RecordPtr& record : records) {
        texts.push_back(TextOf(record));
    }
    return texts;
}

// The bounds span the whole 32-bit id range. A failed query gives an empty list, so a caller that
// must tell failure from an empty store has to query by itself.
RecordList AllRecords(HostDatabaseFile& store) {
    RecordList records;
    const auto low = HostDatabaseFile::IdKey(0);
    const auto high = HostDatabaseFile::IdKey(UINT32_MAX);
    if (store.QueryRange(low, high, 0, records) != 0) {
        return {};
    }
    return records;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// An exception in body becomes 98, and a signal becomes 128 plus its number, so SIGKILL (9) gives
// 137. The child ends with _exit, so it never returns into the test runner it was forked from.
int RunInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        int status = 99;
        try {
            status = body();
        } catch (...) {
            status = 98;
        }
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

}  // namespace vel::test

#include <sqlite3.h>

namespace vel::test {
namespace {

// Runs sql and hands the first row to read.
void Raw(const std::string& path, const std::string& sql,
         const std::function<void(sqlite3_stmt*)>& read) {
    sqlite3* db = nullptr;
    // Without the CREATE flag a mistyped path is an error and does not leave an empty database
    // behind.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    // One step is enough to carry out a plain UPDATE; it yields no row, so read is not called.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        read(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace

int64_t RawInt(const std::string& path, const std::string& sql) {
    // Stays -1 when the query gives no row; an SQL NULL reads as 0.
    int64_t value = -1;
    Raw(path, sql, [&](sqlite3_stmt* stmt) { value = sqlite3_column_int64(stmt, 0); });
    return value;
}

std::string RawBlob(const std::string& path, const std::string& sql) {
    std::string value;
    Raw(path, sql, [&](sqlite3_stmt* stmt) {
        // The bytes belong to the statement and are gone once Raw finalizes it, so they are copied
        // here.
        const void* data = sqlite3_column_blob(stmt, 0);
        value.assign(static_cast<const char*>(data), size_t(sqlite3_column_bytes(stmt, 0)));
    });
    return value;
}

void RawExec(const std::string& path, const std::string& sql) {
    Raw(path, sql, [](sqlite3_stmt*) {});
}

}  // namespace vel::test
