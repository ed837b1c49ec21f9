#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace vel {

// One SQLite connection to a store file, closed with the object. Failures are raised
// with the file's path as their info.
class Database {
public:
    enum class Access {
        kReadWrite,  // an existing file
        kReadOnly,   // an existing file that others may still change
        kImmutable,  // a file nobody changes while we read it: creates no -wal or -shm
        kCreate,     // a new file
    };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Returns the SQLite result code; the connection stays closed on failure.
    int Open(const std::string& path, Access access);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }

    // A file: URI for path with the given query ("?mode=ro"), for SQLite's URI opens.
    static std::string FileUri(const std::string& path, const char* parameters);

    void Exec(const char* sql) const;
    // The rows the last INSERT, UPDATE or DELETE changed.
    int64_t Changes() const;
    // The first column of the first row of sql, as an integer.
    int64_t QueryInt(const char* sql) const;
    // True while a transaction is open on the connection.
    bool InTransaction() const;

    [[noreturn]] void Fail(int rc) const;

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace vel
