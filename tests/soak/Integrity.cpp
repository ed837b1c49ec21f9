/*
 * Asks SQLite for its integrity verdict on a database file, and where a journal lies beside the
 * file, does so on a scratch copy of both.
 */
#include "Integrity.h"

#include <sqlite3.h>

#include <filesystem>

namespace vel::soak {

namespace {

std::string Verdict(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot be opened";
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
            verdict = sqlite3_errmsg(db);
        } else if (sqlite3_step(stmt) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        // The verdict is already copied out of the statement, whose text ends here. The statement
        // must go first, since sqlite3_close refuses while one is open.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

}  // namespace

std::string IntegrityOf(const std::string& path) {
    return Verdict(path, SQLITE_OPEN_READONLY);
}

std::string IntegrityAfterRollback(const std::string& path, const std::string& scratch) {
    namespace fs = std::filesystem;
    if (!fs::exists(path + "-journal")) {
        return IntegrityOf(path);
    }
    fs::create_directories(scratch);
    const std::string copy = scratch + "/" + fs::path(path).filename().string();
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    // SQLite finds a journal by its name, so the copy's must match the copy.
    fs::copy_file(path + "-journal", copy + "-journal", fs::copy_options::overwrite_existing);
    // Rolling back writes to the database, hence the read-write flag.
    const std::string verdict = Verdict(copy, SQLITE_OPEN_READWRITE);
    fs::remove(copy);
    fs::remove(copy + "-journal");
    return verdict;
}

}  // namespace vel::soak
