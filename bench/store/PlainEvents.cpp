/*
 * Makes the plain SQLite side of the comparisons: a table of events whose key blob sorts by kind,
 * start, text and id. PlainEventsFile joins the steps, opening with OpenPlain, filling with
 * FillPlain and closing, and the first two also serve callers with files of their own.
 * BuildEventKey holds the one byte layout that rows, range bounds and KeyLiteral's text share, so
 * a change there must reach all of them together.
 */
#include "PlainEvents.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <velcore/ByteOrder.h>
#include <velcore/DateText.h>

#include "RunFolder.h"

namespace bench {
namespace {

uint32_t Midnight(const char* date) {
    vel::TimeValue value = 0;
    if (!vel::ParseDate(date, value)) {
        std::abort();
    }
    return value;
}

}  // namespace

void BuildEventKey(uint8_t* key, int16_t kind, uint32_t start, std::string_view text, uint32_t id) {
    // Bytes 0-1 take the kind, 2-5 the start, 6-13 the text and 14-17 the id. Zeroing first pads a
    // short text: "Dentist" fills 6 to 12 and leaves 13 zero, while "Event 12345" is cut to "Event
    // 12".
    std::memset(key, 0, kKeyBytes);
    vel::StoreBE16(key, uint16_t(kind));
    // Big-endian makes SQLite's bytewise comparison of blobs agree with the order of the numbers.
    vel::StoreBE32(key + 2, start);
    std::memcpy(key + 6, text.data(), std::min<size_t>(text.size(), 8));
    vel::StoreBE32(key + 14, id);
}

std::string KeyLiteral(const uint8_t* key) {
    std::string text = "x'";
    // Two hex digits and the terminating zero.
    char digits[3];
    for (int i = 0; i < kKeyBytes; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", key[i]);
        text += digits;
    }
    return text + "'";
}

sqlite3* OpenPlain(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, kind INTEGER,"
                     " start INTEGER, text TEXT, key BLOB);"
                     "CREATE INDEX IF NOT EXISTS events_by_key ON events(key);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), sqlite3_errmsg(db));
        std::abort();
    }
    return db;
}

void FillPlain(sqlite3* db, int rows, uint32_t first, uint32_t span) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events(id, kind, start, text, key) VALUES(?,?,?,?,?)", -1,
                       &insert, nullptr);
    uint8_t key[kKeyBytes];
    for (int i = 0; i < rows; ++i) {
        const std::string text = "Event " + std::to_string(i);
        const uint32_t id = uint32_t(i + 1);
        // The product needs 64 bits: row 50,000 of 100,000 over a span of 315,619,200 seconds
        // passes 32 bits before the division brings it back to 157,809,600.
        const uint32_t start = first + uint32_t(uint64_t(i) * span / uint64_t(rows));
        BuildEventKey(key, kPlainOneTime, start, text, id);
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int(insert, 2, kPlainOneTime);
        sqlite3_bind_int64(insert, 3, start);
        sqlite3_bind_text(insert, 4, text.data(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 5, key, kKeyBytes, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

std::string PlainEventsFile(int rows) {
    return CachedFile("plain-" + std::to_string(rows) + ".db", [rows](const std::string& path) {
        sqlite3* db = OpenPlain(path);
        const uint32_t first = Midnight("1990-01-01");
        FillPlain(db, rows, first, Midnight("2036-01-01") - first);
        // The last connection's close folds the log into the file and removes it.
        sqlite3_close(db);
    });
}

}  // namespace bench
