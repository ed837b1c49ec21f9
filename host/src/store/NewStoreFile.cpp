#include "store/NewStoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/Database.h"
#include "store/FileSystem.h"
#include "store/Schema.h"
#include "store/SqliteErrors.h"
#include "store/StoreBackup.h"
#include "store/TemporaryFile.h"
#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"

namespace vel {
namespace {

// Why a file could not be made in the folder of path.
int16_t FolderError(const std::string& path, int16_t status) {
    const std::string folder = FileSystem::FolderOf(path);
    if (access(folder.c_str(), F_OK) != 0) {
        return kErrFileNotFound;
    }
    if (!FileSystem::CanCreateIn(path)) {
        return kErrWriteProtected;
    }
    return status;
}

// Moves temporary to path unless something is there already.
int16_t MoveIntoPlace(const std::string& temporary, const std::string& path) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return kNoError;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return FileSystem::ErrorFromErrno(errno);
    }
    // A file system without the no-replace rename: a hard link also refuses to
    // replace, and the temporary name is then dropped.
    if (link(temporary.c_str(), path.c_str()) != 0) {
        return FileSystem::ErrorFromErrno(errno);
    }
    unlink(temporary.c_str());
    return kNoError;
}

// An empty database that only the user can read, opened on db.
int16_t OpenPrivate(Database& db, TemporaryFile& file) {
    const int16_t status = file.Create();
    if (status != kNoError) {
        return status;
    }
    const int rc = db.Open(file.Path(), Database::Access::kReadWrite);
    return rc == SQLITE_OK ? int16_t(kNoError) : ErrorFromSqlite(rc);
}

}  // namespace

int16_t NewStoreFile::Create(const std::string& path, const std::string& backupPath, KindCode kind,
                             int indexCount, const std::string& indexLayout) {
    if (FileSystem::Exists(path)) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kErrIsFolder : kErrFileExists;
    }
    if (!FileSystem::CanCreateIn(path)) {
        return FolderError(path, kErrWriteProtected);
    }
    TemporaryFile temporary(path);
    TemporaryFile backupTemporary(backupPath);
    int16_t status = kNoError;
    {
        Database db;
        status = OpenPrivate(db, temporary);
        if (status != kNoError) {
            return FolderError(path, status);
        }
        Database backup;
        try {
            // The tables are written with a rollback journal, so that everything lands
            // in the file itself; the switch to write-ahead logging comes last and is
            // kept in the header for every later opening.
            Schema::Create(db, kind, indexCount, indexLayout);
            status = OpenPrivate(backup, backupTemporary);
            if (status == kNoError) {
                // The empty store is its own first backup, with a rollback journal.
                StoreBackup::CopyPages(db, backup);
            }
            db.Exec("PRAGMA journal_mode = WAL");
        } catch (const HostError& error) {
            status = error.Code();
        }
    }
    if (status == kNoError) {
        status = MoveIntoPlace(temporary.Path(), path);
    }
    if (status != kNoError) {
        return status;
    }
    temporary.Keep();
    FileSystem::SyncFolderOf(path);
    // A backup of an earlier file of that name stays: it may be all the user has of it.
    if (MoveIntoPlace(backupTemporary.Path(), backupPath) == kNoError) {
        backupTemporary.Keep();
    } else {
        DebugPrintf("store %s: a backup is there already; it is kept", path.c_str());
    }
    return status;
}

}  // namespace vel
