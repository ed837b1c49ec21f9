#include "store/NewStoreFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "store/Database.h"
#include "store/FileSystem.h"
#include "store/Schema.h"
#include "store/SqliteErrors.h"
#include "velcore/ErrorFrame.h"

namespace vel {
namespace {

// Why a file could not be made in the folder of path.
int16_t FolderError(const std::string& path, int rc) {
    const std::string folder = FileSystem::FolderOf(path);
    if (access(folder.c_str(), F_OK) != 0) {
        return kErrFileNotFound;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        return kErrWriteProtected;
    }
    return ErrorFromSqlite(rc);
}

void Build(const Database& db, KindCode kind, const std::string& indexLayout) {
    // The tables are written with a rollback journal, so that everything lands in
    // the file itself; the switch to write-ahead logging comes last and is kept in
    // the header for every later opening.
    Schema::Create(db, kind, indexLayout);
    db.Exec("PRAGMA journal_mode = WAL");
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

}  // namespace

int16_t NewStoreFile::Create(const std::string& path, KindCode kind,
                             const std::string& indexLayout) {
    if (FileSystem::Exists(path)) {
        return kErrFileExists;
    }
    const std::string temporary = FileSystem::TemporaryNameBeside(path);
    Database db;
    const int rc = db.Open(temporary, Database::Access::kCreate);
    if (rc != 0) {
        FileSystem::RemoveDatabase(temporary);
        return FolderError(path, rc);
    }
    int16_t status = kNoError;
    try {
        Build(db, kind, indexLayout);
    } catch (const HostError& error) {
        status = error.Code();
    }
    db.Close();
    if (status == kNoError) {
        status = MoveIntoPlace(temporary, path);
    }
    FileSystem::RemoveDatabase(temporary);
    if (status == kNoError) {
        FileSystem::SyncFolderOf(path);
    }
    return status;
}

}  // namespace vel
