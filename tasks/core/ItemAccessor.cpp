/*
 * Maps the properties of an item to tagged record fields and supplies the value to use when a
 * field is missing. The setters change fields but do not commit, so the caller has to commit the
 * record afterwards.
 */
#include "core/ItemAccessor.h"

#include "core/ToDoIds.h"

namespace tasks {

int16_t ItemAccessor::Priority() const {
    // The -1 lies outside the valid priorities, so a missing field can be told from a stored None.
    return GetFieldShort(kPriorityTag, -1);
}

int16_t ItemAccessor::Status() const {
    return GetFieldShort(kStatusTag, -1);
}

vel::TimeValue ItemAccessor::DueDate() const {
    return GetFieldLong(kDueDateTag, 0);
}

vel::TimeValue ItemAccessor::DateCompleted() const {
    return GetFieldLong(kCompletedTag, 0);
}

vel::TimeValue ItemAccessor::DateArchived() const {
    return GetFieldLong(kArchivedTag, 0);
}

uint32_t ItemAccessor::Order() const {
    return GetFieldLong(vel::kOrderTag, 0);
}

void ItemAccessor::SetPriority(int16_t priority) {
    SetFieldShort(kPriorityTag, priority);
}

void ItemAccessor::SetDueDate(vel::TimeValue date) {
    SetFieldLong(kDueDateTag, date);
}

void ItemAccessor::SetOrder(uint32_t order) {
    SetFieldLong(vel::kOrderTag, order);
}

void ItemAccessor::SetDateArchived(vel::TimeValue date) {
    SetFieldLong(kArchivedTag, date);
}

// Setting Completed again replaces the completion date with now, so callers that want to keep the
// date must compare the status first.
void ItemAccessor::SetStatus(int16_t status, vel::TimeValue now) {
    SetFieldShort(kStatusTag, status);
    SetFieldLong(kCompletedTag, status == kCompleted ? now : 0);
}

void ItemAccessor::InitItem(int16_t kind, uint32_t order) {
    SetFieldShort(vel::kKindTag, kind);
    SetOrder(order);
    SetPriority(kNoPriority);
    SetFieldShort(kStatusTag, kNoStatus);
    SetDateArchived(0);
}

void ItemAccessor::FillMissingMarks() {
    // Tests for the field and not its value, so a stored value out of range is left as it is.
    if (!HasField(kPriorityTag)) {
        SetPriority(kNoPriority);
    }
    if (!HasField(kStatusTag)) {
        SetFieldShort(kStatusTag, kNoStatus);
    }
}

int16_t ShownPriority(int16_t priority) {
    // Both -1 and 7 become None, so the result can index a table.
    return priority >= kHigh && priority <= kNoPriority ? priority : kNoPriority;
}

int16_t ShownStatus(int16_t status) {
    return status >= kNoStatus && status <= kCompleted ? status : kNoStatus;
}

}  // namespace tasks
