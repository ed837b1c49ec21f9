#include "store/StoreBackup.h"

#include <sqlite3.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "store/Database.h"
#include "store/FileSystem.h"
#include "store/IdRuns.h"
#include "store/OneStatement.h"
#include "store/Schema.h"
#include "store/SqliteErrors.h"
#include "store/Statement.h"
#include "store/TemporaryFile.h"
#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"

namespace vel {
namespace {

// The backup as the database "backup" of the store's connection.
class Attached {
public:
    Attached(const Database& db, const std::string& target) : db_(db) {
        OneStatement attach(db, "ATTACH DATABASE ?1 AS backup");
        attach.Use().BindText(1, Database::FileUri(target, "?mode=rw")).Run();
    }
    ~Attached() {
        if (sqlite3_exec(db_.Handle(), "DETACH DATABASE backup", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            DebugPrintf("store %s: the backup could not be let go", db_.Path().c_str());
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    const Database& db_;
};

std::string InfoOf(const Database& db, const char* schema, const char* name) {
    OneStatement read(db,
                      std::string("SELECT value FROM ") + schema + ".store_info WHERE name = ?1");
    Statement info = read.Use();
    info.BindText(1, name);
    return info.Step() ? std::string(info.Blob(0)) : std::string();
}

int64_t StampOf(const Database& db, const char* schema) {
    OneStatement read(db, std::string("SELECT ifnull((SELECT value FROM ") + schema +
                              ".store_info WHERE name = 'stamp'), 0)");
    Statement stamp = read.Use();
    return stamp.Step() ? stamp.Int(0) : 0;
}

}  // namespace

StoreBackup::Result StoreBackup::Refresh(const Database& source, const std::string& target,
                                         const std::function<bool()>& passesCheck) {
    if (FileSystem::Exists(target)) {
        try {
            Attached backup(source, target);
            if (CanTakeChanges(source)) {
                return TakeChanges(source);
            }
            DebugPrintf("store %s: the backup is not of this file; a whole copy replaces it",
                        source.Path().c_str());
        } catch (const HostError& error) {
            // A backup that is damaged or no store at all is replaced; any other failure
            // keeps it, and the change that wanted it waits.
            if (error.Code() != kErrDamaged && error.Code() != kErrNotRecordFile) {
                throw;
            }
            DebugPrintf("store %s: the backup is damaged; a whole copy replaces it",
                        source.Path().c_str());
        }
    }
    if (!passesCheck()) {
        return Result{true, {}};
    }
    WriteCopy(source, target);
    return {};
}

bool StoreBackup::CanTakeChanges(const Database& source) {
    if (source.QueryInt("PRAGMA backup.application_id") != Schema::kApplicationId ||
        source.QueryInt("PRAGMA backup.user_version") != source.QueryInt("PRAGMA user_version")) {
        return false;
    }
    const int64_t tables = source.QueryInt(
        "SELECT count(*) FROM backup.sqlite_schema WHERE type = 'table' AND name IN "
        "('store_info', 'records', 'tombstones', 'blocks')");
    if (tables != 4) {
        return false;
    }
    for (const char* name : {"format", "identity", "indexes"}) {
        if (InfoOf(source, "backup", name) != InfoOf(source, "main", name)) {
            return false;
        }
    }
    if (InfoOf(source, "main", "format") != std::to_string(Schema::kFormat) ||
        Schema::KeyColumns(source, "backup") != Schema::KeyColumns(source)) {
        return false;
    }
    // A backup ahead of the file is of another state of it (the file was put back
    // from an older copy): it cannot tell what changed.
    return StampOf(source, "backup") <= StampOf(source, "main");
}

StoreBackup::Result StoreBackup::TakeChanges(const Database& source) {
    // Rewritten in place, the backup keeps a rollback journal while it changes: a
    // single file at rest, and one that a killed program leaves whole.
    if (sqlite3_exec(source.Handle(), "PRAGMA backup.journal_mode = DELETE", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        DebugPrintf("store %s: the backup keeps its journal mode", source.Path().c_str());
    }
    // A copy need not sync as often as the file: a power cut at the worst moment may
    // cost it its last refresh, which a damaged backup's replacement then makes good.
    source.Exec("PRAGMA backup.synchronous = NORMAL");
    std::string columns = "id, data, identity, stamp";
    // The key columns the file has now: a change of indexes comes after this refresh.
    for (int index = 1; index <= Schema::KeyColumns(source); ++index) {
        columns += ", " + Schema::KeyColumn(index);
    }
    Result result;
    // The backup's write lock first, waited for: two programs that both read it
    // first would each find the other in the way of writing it, and give up. The file
    // itself is only read, in a snapshot of its own.
    source.Exec("BEGIN");
    source.Exec("UPDATE backup.store_info SET value = value WHERE name = 'stamp'");
    try {
        const int64_t since = StampOf(source, "backup");
        if (since == StampOf(source, "main")) {
            source.Exec("COMMIT");
            return result;
        }
        for (const RecordId id : ChangedSince(source, since)) {
            if (!CopyRecord(source, columns, id)) {
                result.unreadable.push_back(id);
            }
        }
        OneStatement log(source,
                         "INSERT OR REPLACE INTO backup.changes(stamp, records)"
                         " SELECT stamp, records FROM main.changes WHERE stamp > ?1");
        log.Use().Bind(1, since).Run();
        source.Exec(
            "DELETE FROM backup.blocks;"
            "INSERT INTO backup.blocks(number, bytes) SELECT number, bytes FROM main.blocks;"
            // Of the file's notes (a bound file keeps one a record) only those that
            // differ are written: reading them all costs far less than writing them.
            "DELETE FROM backup.store_info WHERE name NOT IN (SELECT name FROM main.store_info);"
            "INSERT OR REPLACE INTO backup.store_info(name, value)"
            " SELECT name, value FROM main.store_info EXCEPT SELECT name, value FROM backup.store_info;");
        source.Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(source.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return result;
}

std::vector<RecordId> StoreBackup::ChangedSince(const Database& source, int64_t since) {
    const int64_t lastId = source.QueryInt(
        "SELECT ifnull((SELECT value FROM main.store_info WHERE name = 'last_id'), 0)");
    std::vector<RecordId> ids;
    OneStatement changes(source, "SELECT records FROM main.changes WHERE stamp > ?1");
    Statement rows = changes.Use();
    rows.Bind(1, since);
    while (rows.Step()) {
        // What a damaged row of the log names is left as the backup has it.
        if (!IdRuns::Decode(rows.Blob(0), RecordId(std::clamp<int64_t>(lastId, 0, UINT32_MAX)),
                            ids)) {
            DebugPrintf("store %s: its log of changes is damaged", source.Path().c_str());
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool StoreBackup::CopyRecord(const Database& source, const std::string& columns, RecordId id) {
    std::optional<bool> readable;
    {
        OneStatement read(source, "SELECT data FROM main.records WHERE id = ?1");
        Statement row = read.Use();
        row.Bind(1, id);
        if (row.Step()) {
            readable = RecordData::Decode(row.Blob(0)).has_value();
        }
    }
    if (!readable) {
        // Deleted: the backup's copy goes and its tombstone comes.
        for (const char* sql :
             {"DELETE FROM backup.records WHERE id = ?1",
              "INSERT OR REPLACE INTO backup.tombstones(record_id, identity, stamp)"
              " SELECT record_id, identity, stamp FROM main.tombstones"
              " WHERE record_id = ?1"}) {
            OneStatement step(source, sql);
            step.Use().Bind(1, id).Run();
        }
        return true;
    }
    if (!*readable) {
        return false;
    }
    OneStatement copy(source, "INSERT OR REPLACE INTO backup.records(" + columns + ") SELECT " +
                                  columns + " FROM main.records WHERE id = ?1");
    copy.Use().Bind(1, id).Run();
    // A deleted record committed again is no longer deleted.
    OneStatement revive(source, "DELETE FROM backup.tombstones WHERE record_id = ?1");
    revive.Use().Bind(1, id).Run();
    return true;
}

void StoreBackup::WriteCopy(const Database& source, const std::string& target) {
    TemporaryFile temporary(target);
    int16_t status = temporary.Create();
    if (status == kNoError) {
        Database copy;
        const int rc = copy.Open(temporary.Path(), Database::Access::kReadWrite);
        if (rc != SQLITE_OK) {
            status = ErrorFromSqlite(rc);
        } else {
            try {
                CopyPages(source, copy);
                // The copy came with the file's write-ahead log mode.
                copy.Exec("PRAGMA journal_mode = DELETE");
            } catch (const HostError& error) {
                status = error.Code();
            }
        }
    }
    if (status == kNoError && rename(temporary.Path().c_str(), target.c_str()) != 0) {
        status = FileSystem::ErrorFromErrno(errno);
    }
    if (status != kNoError) {
        RaiseError(status, nullptr, target);
    }
    temporary.Keep();
    FileSystem::SyncFolderOf(target);
}

void StoreBackup::CopyPages(const Database& source, const Database& copy) {
    sqlite3_backup* backup = sqlite3_backup_init(copy.Handle(), "main", source.Handle(), "main");
    if (backup == nullptr) {
        copy.Fail(sqlite3_extended_errcode(copy.Handle()));
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        copy.Fail(stepped);
    }
    if (finished != SQLITE_OK) {
        copy.Fail(finished);
    }
}

void StoreBackup::Recover(const std::string& target) {
    if (!FileSystem::Exists(target + "-journal")) {
        return;
    }
    // SQLite rolls a hot journal back as soon as the file is read.
    Database backup;
    if (backup.Open(target, Database::Access::kReadWrite) != SQLITE_OK) {
        return;
    }
    try {
        backup.QueryInt("PRAGMA schema_version");
        DebugPrintf("store %s: an unfinished backup was rolled back", target.c_str());
    } catch (const HostError&) {
        DebugPrintf("store %s: the backup could not be rolled back", target.c_str());
    }
}

}  // namespace vel
