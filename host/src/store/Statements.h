#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/Statement.h"

namespace vel {

// The prepared statements of one connection, each made on its first use and kept
// until the connection closes. Those that name the key columns are made for the
// number of indexes the plug-in declares.
class Statements {
public:
    enum Id {
        kBegin,
        kCommit,
        kRollback,
        kNextId,
        kDeleteRecord,
        kSelectRecord,
        kCountRecords,
        kAllRecords,
        kRecordsAfter,
        kChangesSince,
        kLogChanges,
        kPutTombstone,
        kTakeTombstone,
        kRangeById,
        kReadBlock,
        kWriteBlock,
        kDeleteBlock,
        kReadInfo,
        kWriteInfo,
        kDataVersion,
        // Named key columns.
        kInsertRecord,
        kUpdateRecord,
        kSetKeys,
        kCount
    };
    // Binding order of the keyed statements: kInsertRecord (id, data, identity,
    // stamp, key 1, key 2, ...); kUpdateRecord (id, data, stamp, key 1, ...);
    // kSetKeys (id, key 1, ...).
    static constexpr int kInsertKeysFrom = 5;
    static constexpr int kUpdateKeysFrom = 4;
    static constexpr int kSetKeysFrom = 2;

    Statements(const Database& db, int indexCount);
    ~Statements();
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;

    Statement Use(Id id);
    // The records whose keys of index (1-based) lie in [?1, ?2], in key order.
    Statement UseRange(int index);
    // Their ids alone, in the same order: a scan of the key's index that reads no
    // record.
    Statement UseRangeIds(int index);

private:
    void Prepare(sqlite3_stmt*& stmt, const std::string& sql);
    std::string KeyedSql(Id id) const;

    const Database& db_;
    int indexCount_;
    std::array<sqlite3_stmt*, kCount> cache_{};
    std::vector<sqlite3_stmt*> ranges_;
    std::vector<sqlite3_stmt*> rangeIds_;
};

}  // namespace vel
