#pragma once

#include <cstdint>
#include <string>

#include "velcore/KindCode.h"

namespace vel {

class Database;

// The tables of a store file and the checks that a file is one of ours.
class Schema {
public:
    // The SQLite application id of every record file of this suite ("VELS"). Frozen.
    static constexpr int32_t kApplicationId = 0x56454C53;
    // The layout of the tables; a file of a later layout is refused.
    static constexpr int64_t kFormat = 1;

    // Writes the tables and the header fields of a new file, in one transaction.
    static void Create(const Database& db, KindCode kind, const std::string& indexLayout);
    // 0 when the open file is a store of this kind, else why not. Reads only.
    static int16_t Check(const Database& db, KindCode kind);
};

}  // namespace vel
