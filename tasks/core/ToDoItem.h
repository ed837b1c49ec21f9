#pragma once

#include <string>

#include <velcore/HostRecord.h>

namespace tasks {

// One item of a to-do file, on the To-Do list (kind 2000) or the Archive list (2001).
class ToDoItem : public vel::HostRecord {
public:
    // The text, and " (Due: 12/24/2026)" after it when the item has a due date.
    std::string Describe() const override;
};

}  // namespace tasks
