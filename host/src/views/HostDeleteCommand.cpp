/*
 * Deletes a set of records and can bring them back. The command shares ownership, so the records
 * live on after their deletion and Undo can commit the same objects again. Records without a store
 * are passed over in both directions.
 */
#include "velcore/HostDeleteCommand.h"

#include "velcore/HostDatabaseFile.h"

namespace vel {

HostDeleteCommand::HostDeleteCommand(std::vector<RecordPtr> records, std::string name)
    : UndoableCommand(std::move(name)), records_(std::move(records)) {
    std::erase(records_, nullptr);
}

void HostDeleteCommand::Do() {
    for (const RecordPtr& record : records_) {
        if (HostDatabaseFile* store = record->Store()) {
            store->DeleteRecord(*record);
        }
    }
}

void HostDeleteCommand::Undo() {
    // A deleted record committed again comes back under its old id.
    for (const RecordPtr& record : records_) {
        // Relies on a deleted record still naming its store.
        if (HostDatabaseFile* store = record->Store()) {
            store->CommitRecord(*record);
        }
    }
}

std::unique_ptr<UndoableCommand> NewDeleteCommand(RecordPtr record) {
    return std::make_unique<HostDeleteCommand>(std::vector<RecordPtr>{std::move(record)});
}

}  // namespace vel
