/*
 * Registers an SQLite VFS that stands in front of the default one and can make its writes or syncs
 * fail on demand. Install builds the method table around the default VFS, and Open gives SQLite a
 * wrapper file whose methods forward to the real file behind it. Write and Sync first ask Strikes,
 * which reads the state that Arm sets up. That state is shared by all files opened through this
 * VFS, so writes to a database and to its journal add up in one count. Install has to come before
 * a database is opened under kName.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace vel::test {
namespace {

struct State {
    bool armed = false;
    FaultVfs::Fault fault = FaultVfs::Fault::kDiskFull;
    int nth = 0;
    int seen = 0;
    bool fired = false;
};

State state;
sqlite3_vfs* real = nullptr;

// Counts one operation of the armed kind; true when it must fail.
bool Strikes(bool isSync) {
    // Writes count for both write faults and syncs for kSyncError alone, so a write passing by
    // while a sync fault is armed leaves the count as it was.
    if (!state.armed || isSync != (state.fault == FaultVfs::Fault::kSyncError)) {
        return false;
    }
    // With nth 3, the first two operations bring seen to 1 and 2 and pass, and the third strikes.
    // The count keeps growing after that, so the later ones strike too.
    if (++state.seen < state.nth) {
        return false;
    }
    state.fired = true;
    return true;
}

// SQLite knows this object as a sqlite3_file, so base must stay the first member for the casts in
// Inner and Open to hold.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* Inner(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file)->inner;
}

// Closes the inner file but frees nothing, because its storage is part of the block SQLite
// allocated for the wrapper.
int Close(sqlite3_file* file) {
    sqlite3_file* inner = Inner(file);
    const int rc = inner->pMethods != nullptr ? inner->pMethods->xClose(inner) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Inner(file)->pMethods->xRead(Inner(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (Strikes(false)) {
        // A sync fault never gets here, since Strikes(false) turns it down, so the choice is
        // between the two write faults.
        return state.fault == FaultVfs::Fault::kDiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return Inner(file)->pMethods->xWrite(Inner(file), buffer, amount, offset);
}
// Truncating is neither counted nor failed, even while a write fault is armed. From here on the
// methods only forward, handing over the inner file because the real VFS expects its own file
// type.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    return Inner(file)->pMethods->xTruncate(Inner(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    if (Strikes(true)) {
        return SQLITE_IOERR_FSYNC;
    }
    return Inner(file)->pMethods->xSync(Inner(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Inner(file)->pMethods->xFileSize(Inner(file), size);
}
int Lock(sqlite3_file* file, int level) {
    return Inner(file)->pMethods->xLock(Inner(file), level);
}
int Unlock(sqlite3_file* file, int level) {
    return Inner(file)->pMethods->xUnlock(Inner(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Inner(file)->pMethods->xCheckReservedLock(Inner(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    return Inner(file)->pMethods->xFileControl(Inner(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
    return Inner(file)->pMethods->xSectorSize(Inner(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file));
}
// SQLite writes to the mapped region directly, so changes to the shared memory of WAL mode don't
// pass through Write and aren't counted.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return Inner(file)->pMethods->xShmMap(Inner(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Inner(file)->pMethods->xShmLock(Inner(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
    Inner(file)->pMethods->xShmBarrier(Inner(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Inner(file)->pMethods->xShmUnmap(Inner(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return Inner(file)->pMethods->xFetch(Inner(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Inner(file)->pMethods->xUnfetch(Inner(file), offset, page);
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the shared memory methods and Fetch and Unfetch are present.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<FaultFile*>(file);
    // The inner file lies directly behind the wrapper, in the extra szOsFile bytes that Install
    // asks for.
    wrapped->inner = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    // Zeroed first, so that an open that fails before setting pMethods leaves it null for the test
    // below.
    std::memset(wrapped->inner, 0, size_t(real->szOsFile));
    const int rc = real->xOpen(real, name, wrapped->inner, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, which must follow the inner file.
    wrapped->base.pMethods = wrapped->inner->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    real->xDlError(real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return real->xDlSym(real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    real->xDlClose(real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return real->xSleep(real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError(real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

// SQLite keeps the pointer it is registered with, so this must outlive every use. Being static it
// starts zeroed, which leaves the members Install doesn't set null.
sqlite3_vfs vfs;

}  // namespace

// Later calls return at once, because real is already set.
void FaultVfs::Install() {
    if (real != nullptr) {
        return;
    }
    real = sqlite3_vfs_find(nullptr);
    vfs.iVersion = 2;
    // Room for the wrapper and the real VFS's own file object in one allocation, as Open lays them
    // out.
    vfs.szOsFile = int(sizeof(FaultFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = kName;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 keeps the default VFS as it is, so only databases opened with kName pass through here.
    sqlite3_vfs_register(&vfs, 0);
}

// Replaces the whole state, so the count and the fired flag start afresh even if a fault was still
// armed.
void FaultVfs::Arm(Fault fault, int nth) {
    state = State{true, fault, nth, 0, false};
}

// Leaves fired alone, so a test can disarm first and ask Fired afterwards.
void FaultVfs::Disarm() {
    state.armed = false;
}

bool FaultVfs::Fired() {
    return state.fired;
}

}  // namespace vel::test
