#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;

namespace vel {

class Database;

// One use of a prepared statement: bind, step, read columns. The statement is reset
// when the use ends, so a cached statement never keeps a read open.
class Statement {
public:
    Statement(sqlite3_stmt* stmt, const Database& db) : stmt_(stmt), db_(db) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value);
    // Binds an empty view as an empty blob, never as NULL.
    Statement& BindBlob(int index, std::string_view bytes);
    Statement& BindText(int index, std::string_view text);
    Statement& BindNull(int index);

    // True when a row is ready, false when the statement has finished.
    bool Step();
    // Steps to the end, for statements that return nothing.
    void Run();

    int64_t Int(int column) const;
    std::string_view Blob(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* stmt_;
    const Database& db_;
};

}  // namespace vel
