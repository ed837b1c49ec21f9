#include "velcore/HostCutCommand.h"

#include "velcore/HostClipboard.h"
#include "velcore/HostDatabaseFile.h"

namespace vel {

HostCutCommand::HostCutCommand(std::vector<RecordPtr> records, std::string name)
    : UndoableCommand(std::move(name)), records_(std::move(records)) {
    std::erase(records_, nullptr);
}

void HostCutCommand::PutOnClipboard(std::vector<RecordPtr> records) {
    HostClipboard& clipboard = TheClipboard();
    previousRecords_ = clipboard.Records();
    previousText_ = clipboard.Text();
    clipboard.SetRecords(std::move(records));
    generation_ = clipboard.Generation();
}

void HostCutCommand::RestoreClipboard() {
    HostClipboard& clipboard = TheClipboard();
    // What was put on the clipboard since is the user's newer choice.
    if (clipboard.Generation() != generation_) {
        return;
    }
    if (!previousRecords_.empty()) {
        clipboard.SetRecords(previousRecords_);
    } else if (!previousText_.empty()) {
        clipboard.SetText(previousText_);
    } else {
        clipboard.Clear();
    }
    previousRecords_.clear();
    previousText_.clear();
}

void HostCutCommand::Do() {
    // The clipboard holds the records themselves; they keep their ids, so that an
    // undo puts the very records back.
    PutOnClipboard(records_);
    for (const RecordPtr& record : records_) {
        if (HostDatabaseFile* store = record->Store()) {
            store->DeleteRecord(*record);
        }
    }
}

void HostCutCommand::Undo() {
    for (const RecordPtr& record : records_) {
        if (HostDatabaseFile* store = record->Store()) {
            store->CommitRecord(*record);
        }
    }
    RestoreClipboard();
}

}  // namespace vel
