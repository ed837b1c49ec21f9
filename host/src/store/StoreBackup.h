#pragma once

#include <string>

namespace vel {

class Database;

// A consistent copy of a store, made with SQLite's backup interface into a temporary
// file beside the target and then moved over the target, so that the target is
// always either the old copy or the whole new one.
class StoreBackup {
public:
    // Raises the error when the copy cannot be made; the target is then unchanged.
    static void Write(const Database& source, const std::string& target);
};

}  // namespace vel
