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
//             indexes   the key lengths the plug-in declared, "18,18,18"; keys are
//                       rebuilt when they differ from what the plug-in declares now
// records     one row per record. AUTOINCREMENT keeps ids from being reused, since
//             alarms and links refer to records by id. data is the encoded
//             RecordData; kind is a copy of its field 0x0300. keys holds the record's
//             index keys end to end, in index order, so that a commit finds the keys
//             to replace without an index of keys by record, and leaves keys that did
//             not change alone. identity is 16 random bytes that stay with the record
//             across commits; random 128-bit values need no uniqueness check, and
//             synchronization reads them all at once, so they get no index (an index
//             of random values is the dearest part of a large update). stamp is the
//             change counter of the record's last change.
// tombstones  what synchronization needs of a deleted record: its identity and the
//             stamp of the deletion. A deleted record committed again takes its
//             identity back from here.
// keys        the index keys the plug-in builds. Without a rowid the primary key is
//             the table itself, so a range query is one index scan; SQLite compares
//             BLOBs with memcmp and the shorter first on a common prefix, which is
//             the unsigned byte order the plug-ins' keys are built for.
// blocks      the numbered settings blocks.
constexpr const char* kTables = R"sql(
CREATE TABLE store_info(name TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE records(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind INTEGER NOT NULL,
    data BLOB NOT NULL,
    keys BLOB NOT NULL,
    identity BLOB NOT NULL,
    stamp INTEGER NOT NULL);
CREATE TABLE tombstones(
    record_id INTEGER PRIMARY KEY,
    identity BLOB NOT NULL,
    stamp INTEGER NOT NULL);
CREATE TABLE keys(
    idx INTEGER NOT NULL,
    key BLOB NOT NULL,
    record_id INTEGER NOT NULL,
    PRIMARY KEY(idx, key, record_id)) WITHOUT ROWID;
CREATE TABLE blocks(number INTEGER PRIMARY KEY, bytes BLOB NOT NULL);
)sql";

constexpr const char* kTableNames[] = {"store_info", "records", "tombstones", "keys", "blocks"};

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

}  // namespace

void Schema::Create(const Database& db, KindCode kind, const std::string& indexLayout) {
    db.Exec("BEGIN IMMEDIATE");
    db.Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    db.Exec(("PRAGMA user_version = " + std::to_string(int32_t(kind))).c_str());
    db.Exec(kTables);
    Statements statements(db);
    const std::string identity = RandomIdentity();
    statements.Use(Statements::kWriteInfo).BindText(1, "format").Bind(2, kFormat).Run();
    statements.Use(Statements::kWriteInfo).BindText(1, "identity").BindBlob(2, identity).Run();
    statements.Use(Statements::kWriteInfo).BindText(1, "stamp").Bind(2, 0).Run();
    statements.Use(Statements::kWriteInfo).BindText(1, "indexes").BindText(2, indexLayout).Run();
    db.Exec("COMMIT");
}

int16_t Schema::Check(const Database& db, KindCode kind) {
    if (int32_t(db.QueryInt("PRAGMA application_id")) != kApplicationId) {
        return kErrNotRecordFile;
    }
    if (uint32_t(db.QueryInt("PRAGMA user_version")) != kind) {
        return kErrWrongKind;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db.Handle(), "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        db.Fail(rc);
    }
    rc = sqlite3_step(stmt);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const bool healthy =
        rc == SQLITE_ROW && verdict != nullptr && std::string_view(verdict) == "ok";
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        db.Fail(rc);
    }
    if (!healthy) {
        return kErrDamaged;
    }
    for (const char* name : kTableNames) {
        if (!HasTable(db, name)) {
            return kErrDamaged;
        }
    }
    Statements statements(db);
    Statement format = statements.Use(Statements::kReadInfo);
    format.BindText(1, "format");
    if (!format.Step()) {
        return kErrDamaged;
    }
    if (format.Int(0) > kFormat) {
        return kErrNotRecordFile;
    }
    return kNoError;
}

}  // namespace vel
