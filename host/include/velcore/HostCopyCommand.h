#pragma once

#include <memory>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"
#include "velcore/UndoableCommand.h"

namespace vel {

// The host's record copy: Do puts copies of the records (new record objects of their
// class with the same data, in no file) on the clipboard. Not undoable.
class VEL_EXPORT HostCopyCommand : public UndoableCommand {
public:
    explicit HostCopyCommand(std::vector<RecordPtr> records);

    void Do() override;
    void Undo() override {}
    bool IsUndoable() const override { return false; }

private:
    std::vector<RecordPtr> records_;
};

// A copy of record's contents as a new record of its class, in its store but not
// committed: what goes on the clipboard. A record without a store is copied as a
// plain HostRecord.
VEL_EXPORT RecordPtr CopyRecord(const HostRecord& record);

}  // namespace vel
