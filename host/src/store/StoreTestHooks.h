#pragma once

namespace vel {

// What the store's own tests reach behind the public interface.
class StoreTestHooks {
public:
    // The SQLite VFS that every store connection opens with; null is SQLite's default.
    // A test installs a VFS that fails chosen writes to show that a failed write
    // loses nothing.
    static void SetVfsName(const char* name);
    static const char* VfsName();
};

}  // namespace vel
