#pragma once

#include <cstdint>

#include "velcore/KindCode.h"

namespace vel {

// The first 100 bytes of a store file, read by hand before SQLite sees the file, so
// that a file that is not ours is refused without anything being written to it.
class FileHeader {
public:
    // 0 when the header is that of a store of kind, else kErrNotRecordFile,
    // kErrWrongKind, kErrDamaged or kErrIo.
    static int16_t Check(int fd, KindCode kind);
};

}  // namespace vel
