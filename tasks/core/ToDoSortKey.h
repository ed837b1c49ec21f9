#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

namespace tasks {

// The keys of the three sort indexes of a to-do file: 18 bytes, every number most
// significant byte first so that a byte-wise comparison orders them. Each begins
// with the kind and ends with the order and the record id; between them:
//   index 1 (by priority): priority, status, due date
//   index 2 (by status):   status, priority, due date
//   index 3 (by due date): due date, priority, status
// A priority or status the record lacks is 0xFFFF in the key. The layout is stored
// in users' files and never changes.
class ToDoSortKey {
public:
    static constexpr int kLength = 18;
    static constexpr int kPrefixLength = 14;  // the bytes before the record id
    static constexpr int kIndexCount = 3;
    using Bytes = std::array<uint8_t, kLength>;

    struct Values {
        uint16_t kind = 0;
        uint16_t priority = 0;
        uint16_t status = 0;
        uint32_t dueDate = 0;
        uint32_t order = 0;
        uint32_t id = 0;
    };

    // index: 1, 2 or 3.
    explicit ToDoSortKey(int index) : index_(index) {}
    int Index() const { return index_; }

    // The key of a record as the store keeps it.
    void Build(const vel::HostRecord& record, std::span<uint8_t> key) const;
    // The key of six values, in the same argument order whatever the index.
    void Set(const Values& values, std::span<uint8_t> key) const;
    Bytes Make(const Values& values) const;
    static uint32_t RecordIdOf(std::span<const uint8_t> key);

    // The bounds of a list: every item of kind, whatever its marks, with due dates
    // first to last.
    Bytes Low(int16_t kind, vel::TimeValue first = 0) const;
    Bytes High(int16_t kind, vel::TimeValue last = 0xFFFFFFFF) const;

    // The index of a sort command (10, 11, 12); 0 for any other value.
    static int IndexOfCommand(int16_t sortCommand);

private:
    int index_;
};

}  // namespace tasks
