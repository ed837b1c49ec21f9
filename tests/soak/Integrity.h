#pragma once

#include <string>

namespace vel::soak {

// SQLite's own verdict on the file at path: "ok", or what it found. The file is only
// read, so it is judged as the programs left it.
std::string IntegrityOf(const std::string& path);

// The same for a file that a killed writer left with a rollback journal beside it
// (a backup cut short while it was brought up to date): judged as any SQLite reader
// finds it, once the journal is rolled back. The rollback happens on a copy of both in
// the folder scratch, so the programs still find the file as it was left.
std::string IntegrityAfterRollback(const std::string& path, const std::string& scratch);

}  // namespace vel::soak
