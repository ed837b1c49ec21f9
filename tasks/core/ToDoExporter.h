#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostDatabaseFile.h>
#include <velcore/HostExporter.h>

namespace tasks {

class ToDoStore;

// The to-do list's export: the items of the To-Do list, then those of the Archive
// list, each list in the order of the store's current index, one line an item. A
// priority of None and a missing due date are empty values.
class ToDoExporter : public vel::HostExporter {
public:
    // Reads the items of store; 0 or the store's error code in Status().
    explicit ToDoExporter(ToDoStore& store);

    int16_t Status() const { return status_; }

    size_t RecordCount() override { return items_.size(); }
    size_t LineCount(size_t) override { return 1; }
    void SelectLine(size_t record, size_t line) override;
    std::string WriteColumn(int column) override;
    int16_t WriteText(std::string& text) override;

private:
    vel::RecordList items_;
    int16_t status_ = 0;
    vel::RecordPtr item_;
};

}  // namespace tasks
