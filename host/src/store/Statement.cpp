/*
 * Wraps one use of a prepared SQLite statement: values are bound, rows stepped through and columns
 * read, with failed binds and steps passed to the database's Fail. Parameters count from 1,
 * columns from 0.
 */
#include "store/Statement.h"

#include <sqlite3.h>

#include "store/Database.h"

namespace vel {

Statement::~Statement() {
    sqlite3_reset(stmt_);
    // A reset alone keeps the bindings, and those made with SQLITE_STATIC point at memory the
    // caller may free after this use.
    sqlite3_clear_bindings(stmt_);
}

Statement& Statement::Bind(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    // A null pointer would bind NULL, which compares unlike any key.
    const char* data = bytes.empty() ? "" : bytes.data();
    // SQLite keeps the pointer without copying, so the bytes must outlive the stepping.
    const int rc = sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
    return *this;
}

Statement& Statement::BindText(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
    return *this;
}

Statement& Statement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    db_.Fail(rc);
}

void Statement::Run() {
    while (Step()) {
    }
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

// The view points at SQLite's memory and lasts only until the next Step or the end of the use.
// NULL and an empty blob both give an empty view; IsNull tells them apart.
std::string_view Statement::Blob(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const char*>(data), size_t(size)};
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace vel
