#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"
#include "velcore/UndoableCommand.h"

namespace vel {

// The host's undoable deletion of records: Do deletes them from their stores
// (DeleteRecord), Undo commits them again, under their old ids. Plug-ins derive from
// it to do their part around the host's.
class VEL_EXPORT HostDeleteCommand : public UndoableCommand {
public:
    explicit HostDeleteCommand(std::vector<RecordPtr> records, std::string name = "Clear");

    void Do() override;
    void Undo() override;
    const std::vector<RecordPtr>& Records() const { return records_; }

private:
    std::vector<RecordPtr> records_;
};

// The deletion by the name the plug-ins call.
VEL_EXPORT std::unique_ptr<UndoableCommand> NewDeleteCommand(RecordPtr record);

}  // namespace vel
