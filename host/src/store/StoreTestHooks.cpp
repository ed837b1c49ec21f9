/*
 * Keeps the VFS name as a borrowed pointer, which must outlive its use.
 */
#include "store/StoreTestHooks.h"

namespace vel {
namespace {

const char* vfsName = nullptr;

}  // namespace

void StoreTestHooks::SetVfsName(const char* name) {
    vfsName = name;
}

const char* StoreTestHooks::VfsName() {
    return vfsName;
}

}  // namespace vel
