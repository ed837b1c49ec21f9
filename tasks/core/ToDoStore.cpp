/*
 * Keeps the to-do records in a database file under three sort keys and reads a list back in the
 * chosen order. SetIndex only changes which index QueryItems uses; the stored keys stay as they
 * are.
 */
#include "core/ToDoStore.h"

#include "core/ToDoItem.h"

namespace tasks {

ToDoStore::ToDoStore(std::string path) : vel::HostDatabaseFile(std::move(path), kKind) {}

vel::RecordPtr ToDoStore::MakeRecord() {
    return std::make_shared<ToDoItem>();
}

void ToDoStore::DefineIndexes() {
    for (int index = 1; index <= ToDoSortKey::kIndexCount; ++index) {
        DefineIndex(ToDoSortKey::kLength);
    }
}

// Returning true for every record gives each item a key in whichever index is asked for.
bool ToDoStore::BuildKey(int index, const vel::HostRecord& record, std::span<uint8_t> key) {
    ToDoSortKey(index).Build(record, key);
    return true;
}

void ToDoStore::SetIndex(int16_t sortCommand) {
    if (const int index = ToDoSortKey::IndexOfCommand(sortCommand); index != 0) {
        current_ = index;
    }
}

int16_t ToDoStore::QueryItems(int16_t kind, vel::RecordList& out) {
    const ToDoSortKey key(current_);
    const ToDoSortKey::Bytes low = key.Low(kind);
    const ToDoSortKey::Bytes high = key.High(kind);
    return QueryRange(low, high, current_, out);
}

}  // namespace tasks
