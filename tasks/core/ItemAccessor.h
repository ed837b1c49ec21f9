#pragma once

#include <cstdint>

#include <velcore/RecordAccessor.h>
#include <velcore/TimeValue.h>

namespace tasks {

// Typed reads and writes of a to-do item's fields. A priority or status the record
// does not hold reads as -1, a missing date as 0.
class ItemAccessor : public vel::RecordAccessor {
public:
    ItemAccessor() = default;
    explicit ItemAccessor(vel::RecordPtr record) : vel::RecordAccessor(std::move(record)) {}

    int16_t Priority() const;
    int16_t Status() const;
    vel::TimeValue DueDate() const;
    vel::TimeValue DateCompleted() const;
    vel::TimeValue DateArchived() const;
    uint32_t Order() const;

    void SetPriority(int16_t priority);
    void SetDueDate(vel::TimeValue date);
    void SetOrder(uint32_t order);
    void SetDateArchived(vel::TimeValue date);
    // Stamps the completion date with now for Completed, and clears it otherwise.
    void SetStatus(int16_t status, vel::TimeValue now);

    // The fields of a new item on a list of kind: its order, priority None, status
    // None, not archived.
    void InitItem(int16_t kind, uint32_t order);
    // Priority None and status None where the record has none.
    void FillMissingMarks();
};

// The priority and status as the tables and texts index them: a value outside
// 0-3 (priority) or 0-4 (status), a missing one included, is None.
int16_t ShownPriority(int16_t priority);
int16_t ShownStatus(int16_t status);

}  // namespace tasks
