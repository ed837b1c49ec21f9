#include "store/FileHeader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "store/Schema.h"
#include "velcore/ByteOrder.h"
#include "velcore/ErrorCodes.h"

namespace vel {
namespace {

// Offsets of the SQLite file header (a stable, documented format).
constexpr char kMagic[] = "SQLite format 3";  // with its terminator: 16 bytes
constexpr size_t kMagicBytes = 16;
constexpr size_t kHeaderBytes = 100;
constexpr size_t kPageSizeAt = 16;
constexpr size_t kUserVersionAt = 60;
constexpr size_t kApplicationIdAt = 68;

}  // namespace

int16_t FileHeader::Check(int fd, KindCode kind) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return kErrIo;
    }
    const uint64_t size = uint64_t(st.st_size);
    // Nothing at all where a store should be: a file cut short to nothing.
    if (size == 0) {
        return kErrDamaged;
    }
    uint8_t header[kHeaderBytes] = {};
    const ssize_t got = pread(fd, header, kHeaderBytes, 0);
    if (got < 0) {
        return kErrIo;
    }
    const size_t compared = std::min<size_t>(size_t(got), kMagicBytes);
    if (std::memcmp(header, kMagic, compared) != 0) {
        return kErrNotRecordFile;
    }
    if (size_t(got) < kHeaderBytes) {
        return kErrDamaged;
    }
    if (LoadBE32(header + kApplicationIdAt) != uint32_t(Schema::kApplicationId)) {
        return kErrNotRecordFile;
    }
    if (LoadBE32(header + kUserVersionAt) != kind) {
        return kErrWrongKind;
    }
    uint32_t pageSize = LoadBE16(header + kPageSizeAt);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    const bool powerOfTwo = (pageSize & (pageSize - 1)) == 0;
    if (pageSize < 512 || !powerOfTwo) {
        return kErrDamaged;
    }
    // SQLite grows and shrinks the file by whole pages.
    if (size < pageSize || size % pageSize != 0) {
        return kErrDamaged;
    }
    return kNoError;
}

}  // namespace vel
