#pragma once

#include <memory>
#include <vector>

#include "velcore/HostRecord.h"

namespace vel {

// What the open transaction did to record objects, so that a rollback can put the
// objects back in step with the file, and the change notices that wait for the
// transaction to commit (observers never hear of a change that was rolled back).
class UpdateLog {
public:
    enum class Action {
        kInserted,  // first commit: the record got its id
        kUpdated,
        kDeleted,
        kRestored,  // a deleted record committed again under its old id
    };
    struct Change {
        Action action;
        RecordId id;
        std::weak_ptr<HostRecord> record;
    };
    struct Notice {
        RecordPtr record;
        bool deleted;
        bool isNew;
    };

    void Note(Action action, HostRecord& record);
    void Notify(HostRecord& record, bool deleted, bool isNew);

    const std::vector<Change>& Changes() const { return changes_; }
    // Once the transaction has committed there is nothing left to undo.
    void ForgetChanges() { changes_.clear(); }
    // The notices, handed over once; the log is empty afterwards.
    std::vector<Notice> TakeNotices();
    void Clear();

private:
    std::vector<Change> changes_;
    std::vector<Notice> notices_;
};

}  // namespace vel
