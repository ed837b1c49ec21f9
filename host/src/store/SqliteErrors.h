#pragma once

#include <cstdint>
#include <string>

namespace vel {

// What an SQLite result code means to the plug-ins: the error code they are told.
int16_t ErrorFromSqlite(int rc);

// Raises the error of a failed SQLite call, with the path of the file as its info.
[[noreturn]] void RaiseSqliteError(int rc, const std::string& path);

}  // namespace vel
