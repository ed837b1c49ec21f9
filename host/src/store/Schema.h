#pragma once

#include <cstdint>
#include <string>

#include "velcore/KindCode.h"

namespace vel {

class Database;

// The tables of a store file, the cheap checks that a file is one of ours, and the
// changes of layout: a file of an earlier format brought up to date, and the key
// columns of the plug-in's indexes.
class Schema {
public:
    // The SQLite application id of every record file of this suite ("VELS"). Frozen.
    static constexpr int32_t kApplicationId = 0x56454C53;
    // The layout of the tables; a file of a later layout is refused.
    //   1  keys in a table of their own, ids from AUTOINCREMENT (read; brought up to 2
    //      when the file is opened for writing)
    //   2  keys in columns of the records, change stamps indexed
    static constexpr int64_t kFormat = 2;
    // A plug-in declares at most this many indexes.
    static constexpr int kMaxIndexes = 32;
    // The page cache of a connection, and of one in a large update: that stays in
    // memory instead of spilling pages to the log and reading them back as it goes.
    static constexpr const char* kCacheSize = "PRAGMA cache_size = -16384";
    static constexpr const char* kLargeUpdateCacheSize = "PRAGMA cache_size = -131072";
    // The page size of a new file. A record with its keys takes a few hundred bytes:
    // pages of 16 KiB hold four times the rows of SQLite's 4 KiB, so a large update
    // writes, logs and checkpoints a quarter of the pages and its indexes are built
    // with fewer splits. Files made with other sizes keep theirs.
    static constexpr const char* kPageSize = "PRAGMA page_size = 16384";

    // Writes the tables and the header fields of a new file, in one transaction, with
    // key columns and indexes for indexCount indexes.
    static void Create(const Database& db, KindCode kind, int indexCount,
                       const std::string& indexLayout);
    // 0 when the open file is a store of this kind, else why not; format receives its
    // format. Reads only the header and the schema: nothing in proportion to the file.
    static int16_t Check(const Database& db, KindCode kind, int64_t& format);
    // Adds the time column to the log of changes of a file made before it had one.
    static void AddChangeTimes(const Database& db);
    // Brings a format 1 file to format 2, inside the caller's transaction: the rows of
    // the records are kept byte for byte; the keys are left to be rebuilt.
    static void Upgrade(const Database& db);
    // The number of key columns the records table of schema ("main", or an attached
    // database's name) has.
    static int KeyColumns(const Database& db, const std::string& schema = "main");
    // Gives the records table key columns for indexCount indexes, without their
    // indexes; inside the caller's transaction.
    static void AddKeyColumns(const Database& db, int indexCount);
    // Drops the indexes of the key columns, and makes them again for indexCount
    // indexes (before and after the keys are rebuilt).
    static void DropKeyIndexes(const Database& db);
    static void MakeKeyIndexes(const Database& db, int indexCount);
    // The name of the column of index (1-based): "k1", "k2", ...
    static std::string KeyColumn(int index);
};

}  // namespace vel
