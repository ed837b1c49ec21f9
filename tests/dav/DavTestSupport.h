#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velcore/HostDatabaseFile.h"

namespace vel::test {

// The Qt application the client's event loops need, made once per test program.
void EnsureQtApplication();

// A record file of a kind of its own with plain records, created and opened at path.
std::unique_ptr<HostDatabaseFile> OpenRecordFile(const std::string& path);

// The texts of the file's records, sorted.
std::vector<std::string> TextsOf(HostDatabaseFile& store);
void AddText(HostDatabaseFile& store, const std::string& text);
// Changes the text of the record that has text from; false when none has.
bool EditText(HostDatabaseFile& store, const std::string& from, const std::string& to);
bool RemoveText(HostDatabaseFile& store, const std::string& text);

}  // namespace vel::test
