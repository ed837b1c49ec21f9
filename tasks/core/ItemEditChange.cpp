/*
 * Keeps the old and new value of one field so that an edit can be applied and taken back. A
 * factory records the old value when the command is made, before anything is written; Do and Undo
 * both go through Store, which writes one of the two values and commits.
 */
#include "core/ItemEditChange.h"

#include <velcore/HostDatabaseFile.h>

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"

namespace tasks {

ItemEditChange::ItemEditChange(vel::RecordPtr item, Field field, std::string name)
    : vel::UndoableCommand(std::move(name)), item_(std::move(item)), field_(field) {}

std::unique_ptr<ItemEditChange> ItemEditChange::NewText(vel::RecordPtr item, std::string newText) {
    // Plain new, since make_unique cannot reach the private constructor.
    std::unique_ptr<ItemEditChange> change(
        new ItemEditChange(std::move(item), Field::kText, "Typing"));
    const ItemAccessor fields(change->item_);
    change->hadText_ = fields.HasField(vel::kTextTag);
    change->oldText_ = fields.GetRecordText();
    change->newText_ = std::move(newText);
    // Giving an item without a text field an empty text still counts as a change, because the
    // field is added.
    change->changed_ = !change->hadText_ || change->oldText_ != change->newText_;
    return change;
}

std::unique_ptr<ItemEditChange> ItemEditChange::NewDueDate(vel::RecordPtr item,
                                                           vel::TimeValue due) {
    std::unique_ptr<ItemEditChange> change(
        new ItemEditChange(std::move(item), Field::kDueDate, "Due Date"));
    change->oldDue_ = ItemAccessor(change->item_).DueDate();
    change->newDue_ = due;
    change->changed_ = change->oldDue_ != due;
    return change;
}

void ItemEditChange::Do() {
    if (!changed_) {
        SetNotDone();  // nothing to undo either
        return;
    }
    Store(true);
}

void ItemEditChange::Undo() {
    Store(false);
}

void ItemEditChange::Store(bool newValue) {
    // Nothing is written once the record no longer belongs to a store.
    if (!changed_ || item_->Store() == nullptr) {
        return;
    }
    ItemAccessor fields(item_);
    if (field_ == Field::kText) {
        // Undo removes a field that was not there before, instead of leaving an empty text behind.
        if (!newValue && !hadText_) {
            fields.RemoveField(vel::kTextTag);
        } else {
            fields.SetFieldText(vel::kTextTag, newValue ? newText_ : oldText_);
        }
    } else {
        fields.SetDueDate(newValue ? newDue_ : oldDue_);
    }
    item_->Store()->CommitRecord(*item_);
}

}  // namespace tasks
