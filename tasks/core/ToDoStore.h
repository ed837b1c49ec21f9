#pragma once

#include <memory>
#include <string>

#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>
#include <velcore/TimeValue.h>

#include "core/ToDoSortKey.h"

namespace tasks {

// The record store of one to-do file: every item in three sort indexes (ToDoSortKey),
// and the index that the lists' range queries read, which the last sort command
// chose.
class ToDoStore : public vel::HostDatabaseFile {
public:
    static constexpr vel::KindCode kKind = vel::MakeKindCode("VTOD");

    explicit ToDoStore(std::string path);

    std::string BackupExtension() const override { return ".dbk"; }
    vel::RecordPtr MakeRecord() override;
    void DefineIndexes() override;
    bool BuildKey(int index, const vel::HostRecord& record, std::span<uint8_t> key) override;

    // 1, 2 or 3.
    int CurrentIndex() const { return current_; }
    // The index of a sort command (10 by priority, 11 by status, 12 by due date);
    // other values change nothing.
    void SetIndex(int16_t sortCommand);

    // Every item of kind, in the order of the current index, appended to out: one
    // range query; 0 or an error code.
    int16_t QueryItems(int16_t kind, vel::RecordList& out);

private:
    int current_ = 1;
};

}  // namespace tasks
