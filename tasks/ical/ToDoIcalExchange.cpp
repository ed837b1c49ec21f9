#include "ical/ToDoIcalExchange.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <velcore/ErrorCodes.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileBytes.h>

#include "core/ToDoIds.h"
#include "core/ToDoStore.h"

namespace tasks {
namespace {

// The file's bytes, refused past limit before any is read.
int16_t ReadFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    const int16_t status = vel::ReadFileBytes(path, bytes, limit);
    // Only this refusal gets a text of its own; the shift gives whole MiB, so 64 << 20 bytes reads
    // as 64 MiB.
    if (status == vel::kErrFieldTooLarge) {
        error = "the file is larger than " + std::to_string(limit >> 20) + " MiB";
        return vel::kErrBadExchangeFile;
    }
    return status;
}

}  // namespace

ToDoIcalExchange::Outcome ToDoIcalExchange::Import(ToDoStore& store, const std::string& path) const {
    Outcome outcome;
    std::string bytes;
    if (const int16_t status = ReadFile(path, limits_.maxFileBytes, bytes, outcome.error);
        status != 0) {
        outcome.status = status;
        return outcome;
    }
    ToDoIcal::Parsed parsed = ToDoIcal::Read(bytes, limits_);
    bytes = {};
    if (!parsed.error.empty()) {
        outcome.status = vel::kErrBadExchangeFile;
        outcome.error = std::move(parsed.error);
        return outcome;
    }
    // One transaction: an import that stops half way leaves nothing of itself.
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::StoreUpdate update(store);
        if (update.Status() != 0) {
            vel::RaiseError(update.Status(), nullptr, store.Path());
        }
        for (const vel::RecordData& item : parsed.items) {
            const vel::RecordPtr record = store.NewRecord(item);
            store.CommitRecord(*record);
        }
        // The update's outcome is known only from End, so its failure is raised too and takes the
        // same way out as one met while adding.
        if (const int16_t ended = update.End(); ended != 0) {
            vel::RaiseError(ended, nullptr, store.Path());
        }
    });
    if (failed) {
        outcome.status = vel::PendingError();
        // Cleared only after the code is copied, so that it does not linger for a later caller.
        vel::ClearPendingError();
        return outcome;
    }
    outcome.items = parsed.items.size();
    outcome.leftOut = parsed.leftOut;
    return outcome;
}

ToDoIcalExchange::Outcome ToDoIcalExchange::Export(ToDoStore& store, const std::string& path,
                                                   const std::string& customStatus,
                                                   vel::TimeValue now) const {
    Outcome outcome;
    vel::RecordList records;
    for (const int16_t kind : {kToDoKind, kArchivedKind}) {
        if (const int16_t status = store.QueryItems(kind, records); status != 0) {
            outcome.status = status;
            return outcome;
        }
    }
    std::vector<const vel::RecordData*> items;
    std::vector<vel::RecordId> ids;
    for (const vel::RecordPtr& record : records) {
        // These pointers borrow from records, which must outlive the Write below; ids runs
        // parallel, one id for each item.
        items.push_back(&record->Data());
        ids.push_back(record->Id());
    }
    const std::string text = ToDoIcal::Write(items, ids, customStatus, store.Path(), now);
    // Written beside the file and put in its place when whole, so that a failed
    // export never leaves half of a file the user had.
    const std::string partial = path + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
        outcome.status = vel::ErrorCodeOf(partial, errno);
        return outcome;
    }
    std::error_code code;
    // Done while the file is still empty; a failure here does not stop the export.
    std::filesystem::permissions(partial,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write,
                                 code);
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    // Taken after the flush, so it covers buffered bytes as well; close can still fail by itself
    // and is tested separately.
    const bool written = bool(out);
    out.close();
    if (!written || out.fail()) {
        std::filesystem::remove(partial, code);
        outcome.status = vel::kErrIo;
        return outcome;
    }
    std::filesystem::rename(partial, path, code);
    if (code) {
        // A second code, because removing the partial file would overwrite the rename's error,
        // which is reported below.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        outcome.status = vel::ErrorCodeOf(path, code.value());
        return outcome;
    }
    outcome.items = items.size();
    return outcome;
}

}  // namespace tasks
