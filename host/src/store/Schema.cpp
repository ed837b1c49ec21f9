#include "store/Schema.h"

#include <sqlite3.h>

#include "store/Database.h"
#include "store/RandomIdentity.h"
#include "store/Statement.h"
#include "store/Statements.h"
#include "velcore/ErrorFrame.h"

namespace vel {
namespace {

// The header of the file carries the suite (application_id) and the document kind
// (user_version), so a file's kind can be read without SQL.
//
// store_info  named properties of the store:
//             format    the layout of these tables (kFormat)
//             identity  16 random bytes naming this store for synchronization
//             stamp     the change counter; every change of a record takes the next
//             last_id   the greatest id ever given, so that ids are never reused
//             indexes   the key lengths the plug-in declared, "18,15"; keys are
//                       rebuilt when they differ from what the plug-in declares now
// records     one row per record. data is the encoded RecordData. identity is 16
//             random bytes that stay with the record across commits; random 128-bit
//             values need no uniqueness check, and synchronization reads them all at
//             once, so they get no index. stamp is the change counter of the record's
//             last change.
//             k1, k2, ... hold the keys the plug-in builds, one column per index,
//             NULL where the plug-in leaves a record out of that index. Each has a
//             partial index, so a range query is one index scan; SQLite compares
//             BLOBs with memcmp and the shorter first on a common prefix, which is
//             the unsigned byte order the plug-ins' keys are built for.
// tombstones  what synchronization needs of a deleted record: its identity and the
//             stamp of the deletion. A deleted record committed again takes its
//             identity back from here.
// changes     one row per transaction that committed or deleted records: its last
//             stamp, the ids it touched (IdRuns) and the clock's time of it (the
//             later of two changes wins a synchronization; files made before the
//             column was added have it NULL in their older rows). What changed since a stamp (for
//             the backup, and for other programs that have the file open) is read from
//             here, without reading the rest of the file; one row per transaction
//             costs a large update far less than an index of the records' stamps.
// blocks      the numbered settings blocks.
constexpr const char* kTables = R"sql(
CREATE TABLE store_info(name TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE records(
    id INTEGER PRIMARY KEY,
    data BLOB NOT NULL,
    identity BLOB NOT NULL,
    stamp INTEGER NOT NULL);
CREATE TABLE tombstones(
    record_id INTEGER PRIMARY KEY,
    identity BLOB NOT NULL,
    stamp INTEGER NOT NULL);
CREATE TABLE changes(stamp INTEGER PRIMARY KEY, records BLOB NOT NULL, time INTEGER);
CREATE TABLE blocks(number INTEGER PRIMARY KEY, bytes BLOB NOT NULL);
)sql";

constexpr const char* kTableNames[] = {"store_info", "records", "tombstones", "blocks"};

// The format 2 records of a format 1 file: its rows as they are, without the kind and
// keys columns, whose work the key columns do now.
constexpr const char* kUpgrade = R"sql(
CREATE TABLE upgraded_records(
    id INTEGER PRIMARY KEY,
    data BLOB NOT NULL,
    identity BLOB NOT NULL,
    stamp INTEGER NOT NULL);
INSERT INTO upgraded_records(id, data, identity, stamp)
    SELECT id, data, identity, stamp FROM records;
INSERT OR REPLACE INTO store_info(name, value)
    SELECT 'last_id', max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = 'records'), 0),
                          ifnull((SELECT max(id) FROM records), 0),
                          ifnull((SELECT max(record_id) FROM tombstones), 0));
DROP TABLE records;
DROP TABLE keys;
ALTER TABLE upgraded_records RENAME TO records;
CREATE TABLE changes(stamp INTEGER PRIMARY KEY, records BLOB NOT NULL);
INSERT OR REPLACE INTO store_info(name, value) VALUES('format', 2);
INSERT OR REPLACE INTO store_info(name, value) VALUES('indexes', '');
)sql";

bool HasTable(const Database& db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db.Handle(),
                                "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        db.Fail(rc);
    }
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        db.Fail(rc);
    }
    return rc == SQLITE_ROW;
}

std::string IndexName(int index) {
    return "records_by_" + Schema::KeyColumn(index);
}

}  // namespace

std::string Schema::KeyColumn(int index) {
    return std::string("k").append(std::to_string(index));
}

void Schema::Create(const Database& db, KindCode kind, int indexCount,
                    const std::string& indexLayout) {
    // Only an empty database takes a page size: before its first table.
    db.Exec(kPageSize);
    db.Exec("BEGIN IMMEDIATE");
    db.Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    db.Exec(("PRAGMA user_version = " + std::to_string(int32_t(kind))).c_str());
    db.Exec(kTables);
    AddKeyColumns(db, indexCount);
    MakeKeyIndexes(db, indexCount);
    Statements statements(db, indexCount);
    const Identity identity = RandomIdentity();
    statements.Use(Statements::kWriteInfo).BindText(1, "format").Bind(2, kFormat).Run();
    statements.Use(Statements::kWriteInfo)
        .BindText(1, "identity")
        .BindBlob(2, BytesOf(identity))
        .Run();
    statements.Use(Statements::kWriteInfo).BindText(1, "stamp").Bind(2, 0).Run();
    statements.Use(Statements::kWriteInfo).BindText(1, "last_id").Bind(2, 0).Run();
    statements.Use(Statements::kWriteInfo).BindText(1, "indexes").BindText(2, indexLayout).Run();
    db.Exec("COMMIT");
}

int16_t Schema::Check(const Database& db, KindCode kind, int64_t& format) {
    if (int32_t(db.QueryInt("PRAGMA application_id")) != kApplicationId) {
        return kErrNotRecordFile;
    }
    if (uint32_t(db.QueryInt("PRAGMA user_version")) != kind) {
        return kErrWrongKind;
    }
    for (const char* name : kTableNames) {
        if (!HasTable(db, name)) {
            return kErrDamaged;
        }
    }
    Statements statements(db, 0);
    Statement read = statements.Use(Statements::kReadInfo);
    read.BindText(1, "format");
    if (!read.Step()) {
        return kErrDamaged;
    }
    format = read.Int(0);
    if (format > kFormat) {
        return kErrNotRecordFile;
    }
    if (format < 1 || !HasTable(db, format == 1 ? "keys" : "changes")) {
        return kErrDamaged;
    }
    return kNoError;
}

void Schema::AddChangeTimes(const Database& db) {
    if (db.QueryInt("SELECT count(*) FROM pragma_table_info('changes') WHERE name = 'time'") == 0) {
        db.Exec("ALTER TABLE changes ADD COLUMN time INTEGER");
    }
}

void Schema::Upgrade(const Database& db) {
    db.Exec(kUpgrade);
}

int Schema::KeyColumns(const Database& db, const std::string& schema) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db.Handle(), "SELECT name FROM pragma_table_info('records', ?1)",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        db.Fail(rc);
    }
    sqlite3_bind_text(stmt, 1, schema.c_str(), -1, SQLITE_TRANSIENT);
    int columns = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The key columns are k1, k2, ... in order; the count is the highest there is.
        for (int index = columns + 1; name != nullptr && index <= kMaxIndexes; ++index) {
            if (KeyColumn(index) == name) {
                columns = index;
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        db.Fail(rc);
    }
    return columns;
}

void Schema::AddKeyColumns(const Database& db, int indexCount) {
    for (int index = KeyColumns(db) + 1; index <= indexCount; ++index) {
        db.Exec(("ALTER TABLE records ADD COLUMN " + KeyColumn(index) + " BLOB").c_str());
    }
}

void Schema::DropKeyIndexes(const Database& db) {
    for (int index = 1; index <= kMaxIndexes; ++index) {
        db.Exec(("DROP INDEX IF EXISTS " + IndexName(index)).c_str());
    }
}

void Schema::MakeKeyIndexes(const Database& db, int indexCount) {
    for (int index = 1; index <= indexCount; ++index) {
        const std::string column = KeyColumn(index);
        db.Exec(("CREATE INDEX IF NOT EXISTS " + IndexName(index) + " ON records(" + column +
                 ") WHERE " + column + " IS NOT NULL")
                    .c_str());
    }
}

}  // namespace vel
