/*
 * Turns a record's kind, priority, status, due date, order and id into the 18 bytes by which each
 * sort index orders it. Build reads the values from a record, while Low and High make up extreme
 * ones for a range query; both routes end in Set, so bounds and stored keys share one layout.
 */
#include "core/ToDoSortKey.h"

#include <velcore/ByteOrder.h>
#include <velcore/RecordAccessor.h>

#include "core/ToDoIds.h"

namespace tasks {
namespace {

void Put16(std::span<uint8_t> key, size_t at, uint16_t value) {
    vel::StoreBE16(key.data() + at, value);
}

void Put32(std::span<uint8_t> key, size_t at, uint32_t value) {
    vel::StoreBE32(key.data() + at, value);
}

}  // namespace

void ToDoSortKey::Build(const vel::HostRecord& record, std::span<uint8_t> key) const {
    const vel::ConstRecordAccessor item(&record);
    Values values;
    values.kind = uint16_t(item.GetRecordKind());
    // A missing mark reads as -1, which the key holds as 0xFFFF.
    values.priority = uint16_t(item.GetFieldShort(kPriorityTag, -1));
    values.status = uint16_t(item.GetFieldShort(kStatusTag, -1));
    values.dueDate = item.GetFieldLong(kDueDateTag, 0);
    values.order = item.GetFieldLong(vel::kOrderTag, 0);
    values.id = record.Id();
    Set(values, key);
}

void ToDoSortKey::Set(const Values& values, std::span<uint8_t> key) const {
    Put16(key, 0, values.kind);
    // The layouts fill the same bytes 2 to 9 and differ only in the sequence. Under index 1, kind
    // 2000, priority 1 and status 4 give 07 D0 00 01 00 04, with the due date from byte 6.
    switch (index_) {
        case 2:
            Put16(key, 2, values.status);
            Put16(key, 4, values.priority);
            Put32(key, 6, values.dueDate);
            break;
        case 3:
            Put32(key, 2, values.dueDate);
            Put16(key, 6, values.priority);
            Put16(key, 8, values.status);
            break;
        default:
            Put16(key, 2, values.priority);
            Put16(key, 4, values.status);
            Put32(key, 6, values.dueDate);
            break;
    }
    Put32(key, 10, values.order);
    Put32(key, 14, values.id);
}

ToDoSortKey::Bytes ToDoSortKey::Make(const Values& values) const {
    Bytes key{};
    Set(values, key);
    return key;
}

// The id sits in the last four bytes, 14 to 17, so the key must be a full 18 bytes long.
uint32_t ToDoSortKey::RecordIdOf(std::span<const uint8_t> key) {
    return vel::LoadBE32(key.data() + kPrefixLength);
}

// Zeros sort before any other value, so with first at 0 no key of the kind lies below this one.
ToDoSortKey::Bytes ToDoSortKey::Low(int16_t kind, vel::TimeValue first) const {
    return Make({uint16_t(kind), 0, 0, first, 0, 0});
}

ToDoSortKey::Bytes ToDoSortKey::High(int16_t kind, vel::TimeValue last) const {
    // The marks' bound is 0xFFFF, not the highest priority and status: an item
    // without them keys there and would otherwise fall out of the list.
    return Make({uint16_t(kind), 0xFFFF, 0xFFFF, last, 0xFFFFFFFF, 0xFFFFFFFF});
}

int ToDoSortKey::IndexOfCommand(int16_t sortCommand) {
    switch (sortCommand) {
        case kSortByPriority:
            return 1;
        case kSortByStatus:
            return 2;
        case kSortByDue:
            return 3;
        default:
            return 0;
    }
}

}  // namespace tasks
