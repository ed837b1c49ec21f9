#include "store/StoreBackup.h"

#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>

#include "store/Database.h"
#include "store/FileSystem.h"
#include "store/SqliteErrors.h"
#include "velcore/ErrorFrame.h"

namespace vel {
namespace {

void Copy(const Database& source, const Database& copy) {
    sqlite3_backup* backup = sqlite3_backup_init(copy.Handle(), "main", source.Handle(), "main");
    if (backup == nullptr) {
        copy.Fail(sqlite3_extended_errcode(copy.Handle()));
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        copy.Fail(stepped);
    }
    if (finished != SQLITE_OK) {
        copy.Fail(finished);
    }
}

}  // namespace

void StoreBackup::Write(const Database& source, const std::string& target) {
    const std::string temporary = FileSystem::TemporaryNameBeside(target);
    int16_t status = kNoError;
    {
        Database copy;
        const int rc = copy.Open(temporary, Database::Access::kCreate);
        if (rc != SQLITE_OK) {
            status = ErrorFromSqlite(rc);
        } else {
            try {
                Copy(source, copy);
            } catch (const HostError& error) {
                status = error.Code();
            }
        }
    }
    if (status == kNoError && rename(temporary.c_str(), target.c_str()) != 0) {
        status = FileSystem::ErrorFromErrno(errno);
    }
    if (status != kNoError) {
        FileSystem::RemoveDatabase(temporary);
        RaiseError(status, nullptr, target);
    }
    FileSystem::SyncFolderOf(target);
}

}  // namespace vel
