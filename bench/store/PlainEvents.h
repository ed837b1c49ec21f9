#pragma once

// The peer of the record store: plain SQLite with a table of the same columns as the
// calendar's events and an index on the calendar's key, in write-ahead logging with
// full syncs, as the store keeps its files.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

inline constexpr int16_t kPlainOneTime = 1000;
inline constexpr int kKeyBytes = 18;

// The calendar's key: kind, start, the first 8 text bytes, id; numbers big-endian.
void BuildEventKey(uint8_t* key, int16_t kind, uint32_t start, std::string_view text, uint32_t id);

// The key as an SQL blob literal, x'...'.
std::string KeyLiteral(const uint8_t* key);

// Opens (making when missing) the table at path; aborts when it cannot.
sqlite3* OpenPlain(const std::string& path);

// Inserts rows events "Event N" spread evenly from first over span seconds, in one
// transaction.
void FillPlain(sqlite3* db, int rows, uint32_t first, uint32_t span);

// A plain file of that many rows from 1990 to 2035 in the run folder, made once.
std::string PlainEventsFile(int rows);

}  // namespace bench
