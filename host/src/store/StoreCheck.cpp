// The checks of StoreImpl that read the whole file: run when asked, after an unclean
// close, and before a whole new backup is made; never on the way of an ordinary
// opening or change.

#include <sqlite3.h>

#include "store/StoreImpl.h"

namespace vel {

const std::vector<RecordId>& StoreImpl::ScanRecords() {
    if (scanned_) {
        return *scanned_;
    }
    std::vector<RecordId> unreadable;
    ForEachStoredRecord([&](RecordId id, std::string_view blob) {
        if (!RecordData::Decode(blob)) {
            unreadable.push_back(id);
        }
    });
    for (const RecordId id : unreadable) {
        NoteUnreadable(id);
    }
    scanned_ = std::move(unreadable);
    return *scanned_;
}

std::vector<std::string> StoreImpl::SqliteCheck(const char* pragma) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_.Handle(), pragma, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
    std::vector<std::string> problems;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string text = line != nullptr ? line : "";
        if (text != "ok") {
            problems.push_back(text);
        }
    }
    sqlite3_finalize(stmt);
    // A check that cannot read on has found damage too.
    if (rc != SQLITE_DONE) {
        problems.push_back(sqlite3_errstr(rc));
    }
    return problems;
}

bool StoreImpl::PassesFullCheck() {
    return SqliteCheck("PRAGMA quick_check").empty() && ScanRecords().empty();
}

size_t StoreImpl::UnreadableRecordCount() {
    if (!IsOpen() || unreadable_.empty()) {
        return unreadable_.size();
    }
    size_t count = 0;
    const int16_t status = Status([&] { count = ScanRecords().size(); });
    // Where the file cannot be read through, what was met is what is known.
    return status == kNoError ? count : unreadable_.size();
}

int16_t StoreImpl::CheckFile(CheckReport& report) {
    report = CheckReport();
    return Status([&] {
        RequireOpen();
        report.problems = SqliteCheck("PRAGMA integrity_check");
        if (!report.problems.empty()) {
            RaiseError(kErrDamaged, nullptr, path_);
        }
        report.unreadable = ScanRecords();
        report.records = Count();
    });
}

}  // namespace vel
