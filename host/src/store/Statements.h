#pragma once

#include <array>

#include "store/Statement.h"

namespace vel {

// The prepared statements of one connection, each made on its first use and kept
// until the connection closes.
class Statements {
public:
    enum Id {
        kBegin,
        kCommit,
        kRollback,
        kNextId,
        kInsertRecord,
        kUpdateRecord,
        kSetKeys,
        kDeleteRecord,
        kSelectRecord,
        kSelectKeys,
        kCountRecords,
        kAllRecords,
        kPutTombstone,
        kTakeTombstone,
        kInsertKey,
        kDeleteKey,
        kDeleteKeysOf,
        kDeleteAllKeys,
        kRangeByKey,
        kRangeById,
        kReadBlock,
        kWriteBlock,
        kDeleteBlock,
        kReadInfo,
        kWriteInfo,
        kDataVersion,
        kCount
    };

    explicit Statements(const Database& db) : db_(db) {}
    ~Statements();
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;

    Statement Use(Id id);

private:
    const Database& db_;
    std::array<sqlite3_stmt*, kCount> cache_{};
};

}  // namespace vel
