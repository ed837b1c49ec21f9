#pragma once

#include <memory>
#include <string>

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>
#include <velcore/UndoableCommand.h>

namespace tasks {

// An edit of an item's text or due date made in place: Do stores the new value and
// commits the record, Undo the old one.
class ItemEditChange : public vel::UndoableCommand {
public:
    static std::unique_ptr<ItemEditChange> NewText(vel::RecordPtr item, std::string newText);
    static std::unique_ptr<ItemEditChange> NewDueDate(vel::RecordPtr item, vel::TimeValue due);

    void Do() override;
    void Undo() override;
    bool IsUndoable() const override { return undoable_; }
    // A brand-new item takes its first value at once, with nothing to undo.
    void SetUndoable(bool undoable) { undoable_ = undoable; }
    // False when the new value equals the old one.
    bool Changed() const { return changed_; }

private:
    enum class Field : uint8_t { kText, kDueDate };
    ItemEditChange(vel::RecordPtr item, Field field, std::string name);
    void Store(bool newValue);

    vel::RecordPtr item_;
    Field field_;
    std::string oldText_, newText_;
    bool hadText_ = false;
    vel::TimeValue oldDue_ = 0, newDue_ = 0;
    bool changed_ = true;
    bool undoable_ = true;
};

}  // namespace tasks
