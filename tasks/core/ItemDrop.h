#pragma once

#include <cstdint>

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

namespace tasks {

class ToDoStore;

// What a record dropped or pasted on the To-Do list (kind 2000) or the Archive list
// (2001) of store becomes. An item of the same file is moved unless the drag copies;
// anything else becomes a new item: a copy of a to-do item, or an item with the text
// of a record of another kind.
class ItemDrop {
public:
    struct Result {
        vel::RecordPtr item;  // committed; null when nothing happens
        bool moved = false;   // the dropped record itself
    };

    static Result Take(ToDoStore& store, const vel::RecordPtr& dropped, bool copy, int16_t kind,
                       uint32_t order, vel::TimeValue now);
};

}  // namespace tasks
