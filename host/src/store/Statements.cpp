#include "store/Statements.h"

#include <sqlite3.h>

#include "store/Database.h"

namespace vel {
namespace {

// In the order of Statements::Id. The tables are described in Schema.cpp.
constexpr const char* kSql[Statements::kCount] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    // The next id of AUTOINCREMENT, taken before the insert because the keys hold it.
    "SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = 'records'), 0),"
    " ifnull((SELECT max(id) FROM records), 0)) + 1",
    "INSERT INTO records(id, kind, data, keys, identity, stamp) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
    "UPDATE records SET kind = ?2, data = ?3, keys = ?4, stamp = ?5 WHERE id = ?1",
    "UPDATE records SET keys = ?2 WHERE id = ?1",
    "DELETE FROM records WHERE id = ?1 RETURNING identity, keys",
    "SELECT data FROM records WHERE id = ?1",
    "SELECT keys FROM records WHERE id = ?1",
    "SELECT count(*) FROM records",
    "SELECT id, data FROM records ORDER BY id",
    "INSERT OR REPLACE INTO tombstones(record_id, identity, stamp) VALUES(?1, ?2, ?3)",
    "DELETE FROM tombstones WHERE record_id = ?1 RETURNING identity",
    "INSERT INTO keys(idx, key, record_id) VALUES(?1, ?2, ?3)",
    "DELETE FROM keys WHERE idx = ?1 AND key = ?2 AND record_id = ?3",
    "DELETE FROM keys WHERE record_id = ?1",
    "DELETE FROM keys",
    // The primary key of keys is (idx, key, record_id): this is a scan of that index.
    "SELECT k.record_id, r.data FROM keys AS k JOIN records AS r ON r.id = k.record_id"
    " WHERE k.idx = ?1 AND k.key >= ?2 AND k.key <= ?3 ORDER BY k.key, k.record_id",
    "SELECT id, data FROM records WHERE id >= ?1 AND id <= ?2 ORDER BY id",
    "SELECT bytes FROM blocks WHERE number = ?1",
    "INSERT OR REPLACE INTO blocks(number, bytes) VALUES(?1, ?2)",
    "DELETE FROM blocks WHERE number = ?1",
    "SELECT value FROM store_info WHERE name = ?1",
    "INSERT OR REPLACE INTO store_info(name, value) VALUES(?1, ?2)",
    "PRAGMA data_version",
};
static_assert(kSql[Statements::kCount - 1] != nullptr, "a statement without its SQL");

}  // namespace

Statements::~Statements() {
    for (sqlite3_stmt* stmt : cache_) {
        sqlite3_finalize(stmt);
    }
}

Statement Statements::Use(Id id) {
    sqlite3_stmt*& stmt = cache_[id];
    if (stmt == nullptr) {
        const int rc = sqlite3_prepare_v3(db_.Handle(), kSql[id], -1, SQLITE_PREPARE_PERSISTENT,
                                          &stmt, nullptr);
        if (rc != SQLITE_OK) {
            db_.Fail(rc);
        }
    }
    return Statement(stmt, db_);
}

}  // namespace vel
