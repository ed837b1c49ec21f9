/*
 * Builds the SQL text of the store's statements and prepares each one when it is first asked for.
 * A call to Use, UseRange or UseRangeIds looks in its slot of a cache, has Prepare fill the slot
 * if it is still null, and wraps the result in a Statement. Fixed texts come from a table indexed
 * by Id, while those that name key columns are put together from the index count given at
 * construction. When that count or the tables change, a new object is needed, as
 * StoreImpl::RebuildKeys makes.
 */
#include "store/Statements.h"

#include <sqlite3.h>

#include <string>

#include "store/Database.h"
#include "store/Schema.h"

namespace vel {
namespace {

// In the order of Statements::Id, up to the keyed statements. The tables are
// described in Schema.cpp.
constexpr const char* kSql[Statements::kInsertRecord] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    // The ids of deleted records stay taken, and so does every id once given.
    "SELECT max(ifnull((SELECT value FROM store_info WHERE name = 'last_id'), 0),"
    " ifnull((SELECT max(id) FROM records), 0),"
    " ifnull((SELECT max(record_id) FROM tombstones), 0)) + 1",
    "DELETE FROM records WHERE id = ?1 RETURNING identity",
    "SELECT data FROM records WHERE id = ?1",
    "SELECT count(*) FROM records",
    "SELECT id, data FROM records ORDER BY id",
    "SELECT id, data FROM records WHERE id > ?1 ORDER BY id LIMIT ?2",
    "SELECT records FROM changes WHERE stamp > ?1 ORDER BY stamp",
    "INSERT OR REPLACE INTO changes(stamp, records, time) VALUES(?1, ?2, ?3)",
    "INSERT OR REPLACE INTO tombstones(record_id, identity, stamp) VALUES(?1, ?2, ?3)",
    "DELETE FROM tombstones WHERE record_id = ?1 RETURNING identity",
    "SELECT id, data FROM records WHERE id >= ?1 AND id <= ?2 ORDER BY id",
    "SELECT bytes FROM blocks WHERE number = ?1",
    "INSERT OR REPLACE INTO blocks(number, bytes) VALUES(?1, ?2)",
    "DELETE FROM blocks WHERE number = ?1",
    "SELECT value FROM store_info WHERE name = ?1",
    "INSERT OR REPLACE INTO store_info(name, value) VALUES(?1, ?2)",
    "PRAGMA data_version",
};

// ", k1, k2" or ", k1 = ?4, k2 = ?5" for the key columns.
std::string KeyList(int count, int firstParameter, bool assign) {
    // The list opens with a comma so that it can follow fixed columns directly; with a count of 0
    // it is empty and the SQL around it stays valid.
    std::string list;
    for (int index = 1; index <= count; ++index) {
        list += ", " + Schema::KeyColumn(index);
        if (assign) {
            list += " = ?" + std::to_string(firstParameter + index - 1);
        }
    }
    return list;
}

// Matches KeyList in length, so that columns and values pair up: from 5 with count 2 gives ", ?5,
// ?6".
std::string Parameters(int from, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += ", ?" + std::to_string(from + i);
    }
    return list;
}

}  // namespace

Statements::Statements(const Database& db, int indexCount)
    : db_(db), indexCount_(indexCount), ranges_(size_t(indexCount), nullptr),
      rangeIds_(size_t(indexCount), nullptr) {}

// Must run while the connection is open, so StoreImpl::Close resets this object before db_. Slots
// never used are still null, which sqlite3_finalize ignores.
Statements::~Statements() {
    for (sqlite3_stmt* stmt : cache_) {
        sqlite3_finalize(stmt);
    }
    for (sqlite3_stmt* stmt : ranges_) {
        sqlite3_finalize(stmt);
    }
    for (sqlite3_stmt* stmt : rangeIds_) {
        sqlite3_finalize(stmt);
    }
}

std::string Statements::KeyedSql(Id id) const {
    switch (id) {
        case kInsertRecord:
            return "INSERT INTO records(id, data, identity, stamp" +
                   KeyList(indexCount_, 0, false) + ") VALUES(?1, ?2, ?3, ?4" +
                   Parameters(kInsertKeysFrom, indexCount_) + ")";
        case kUpdateRecord:
            return "UPDATE records SET data = ?2, stamp = ?3" +
                   KeyList(indexCount_, kUpdateKeysFrom, true) + " WHERE id = ?1";
        case kSetKeys:
            // Only made for a store with indexes: the list starts with its ", ".
            return "UPDATE records SET " + KeyList(indexCount_, kSetKeysFrom, true).substr(2) +
                   " WHERE id = ?1";
        // The fixed ids index kSql directly, so a new one needs its text at the same position in
        // the table.
        default:
            return kSql[id];
    }
}

Statement Statements::Use(Id id) {
    // A reference to the slot, so that Prepare fills the cache itself. Uses of one id share one
    // sqlite3_stmt, so one must be finished before the next begins.
    sqlite3_stmt*& stmt = cache_[id];
    if (stmt == nullptr) {
        Prepare(stmt, KeyedSql(id));
    }
    return Statement(stmt, db_);
}

Statement Statements::UseRange(int index) {
    // Index 1 takes slot 0; the caller keeps index within 1 to indexCount_.
    sqlite3_stmt*& stmt = ranges_[size_t(index - 1)];
    if (stmt == nullptr) {
        // A column name cannot be a bound parameter, hence one statement for each index.
        const std::string column = Schema::KeyColumn(index);
        // The partial index of the column serves this: a comparison implies NOT NULL.
        Prepare(stmt, "SELECT id, data FROM records WHERE " + column + " >= ?1 AND " + column +
                          " <= ?2 ORDER BY " + column + ", id");
    }
    return Statement(stmt, db_);
}

Statement Statements::UseRangeIds(int index) {
    sqlite3_stmt*& stmt = rangeIds_[size_t(index - 1)];
    if (stmt == nullptr) {
        const std::string column = Schema::KeyColumn(index);
        // Equal keys are ordered by id, as in UseRange.
        Prepare(stmt, "SELECT id FROM records WHERE " + column + " >= ?1 AND " + column +
                          " <= ?2 ORDER BY " + column + ", id");
    }
    return Statement(stmt, db_);
}

void Statements::Prepare(sqlite3_stmt*& stmt, const std::string& sql) {
    const int rc = sqlite3_prepare_v3(db_.Handle(), sql.c_str(), int(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    // On an error SQLite leaves stmt null, so a later use prepares it again.
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
}

}  // namespace vel
