/*
 * Puts copies of records on the clipboard, so that later edits to the originals do not reach them.
 * A record with a store is cloned through that store; one without has its fields copied into a
 * fresh record.
 */
#include "velcore/HostCopyCommand.h"

#include "velcore/HostClipboard.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/RecordAccessor.h"

namespace vel {

RecordPtr CopyRecord(const HostRecord& record) {
    if (HostDatabaseFile* store = record.Store()) {
        return store->NewRecord(HostDatabaseFile::CloneRecordData(record));
    }
    auto copy = std::make_shared<HostRecord>();
    RecordAccessor fields(copy);
    for (const auto& [tag, bytes] : record.Data().Fields()) {
        fields.SetFieldBytes(tag, bytes);
    }
    return copy;
}

HostCopyCommand::HostCopyCommand(std::vector<RecordPtr> records)
    : UndoableCommand("Copy"), records_(std::move(records)) {
    // Do dereferences each entry unchecked, so nulls have to go here.
    std::erase(records_, nullptr);
}

void HostCopyCommand::Do() {
    std::vector<RecordPtr> copies;
    copies.reserve(records_.size());
    for (const RecordPtr& record : records_) {
        copies.push_back(CopyRecord(*record));
    }
    TheClipboard().SetRecords(std::move(copies));
}

}  // namespace vel
