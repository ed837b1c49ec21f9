#pragma once

#include <sqlite3.h>

#include <string>

#include "store/Database.h"
#include "store/Statement.h"

namespace vel {

// A statement of its own, finalized with the object, for the few that run once in a
// while (a backup's refresh, a synchronization).
class OneStatement {
public:
    OneStatement(const Database& db, const std::string& sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            db.Fail(rc);
        }
    }
    ~OneStatement() { sqlite3_finalize(stmt_); }
    OneStatement(const OneStatement&) = delete;
    OneStatement& operator=(const OneStatement&) = delete;
    Statement Use() { return Statement(stmt_, db_); }

private:
    const Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace vel
