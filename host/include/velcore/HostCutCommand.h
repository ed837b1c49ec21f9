#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"
#include "velcore/UndoableCommand.h"

namespace vel {

// The host's cut of list lines: Do puts the records on the clipboard and takes them
// out of their stores; Undo commits them again under their old ids and gives the
// clipboard back what it held before (unless something else was put on it since).
// Plug-ins derive from it (a repeating event cuts a one-time copy instead).
class VEL_EXPORT HostCutCommand : public UndoableCommand {
public:
    explicit HostCutCommand(std::vector<RecordPtr> records, std::string name = "Cut");

    void Do() override;
    void Undo() override;
    const std::vector<RecordPtr>& Records() const { return records_; }

protected:
    // Puts records on the clipboard, remembering what it held for the undo.
    void PutOnClipboard(std::vector<RecordPtr> records);
    // Gives the clipboard back what it held before PutOnClipboard, unless the user has
    // put something newer there since.
    void RestoreClipboard();

private:
    std::vector<RecordPtr> records_;
    std::vector<RecordPtr> previousRecords_;
    std::string previousText_;
    uint64_t generation_ = 0;
};

}  // namespace vel
