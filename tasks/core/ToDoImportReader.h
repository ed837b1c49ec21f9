#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <velcore/HostImportReader.h>
#include <velcore/HostRecord.h>
#include <velcore/ResourceModule.h>
#include <velcore/TimeValue.h>

namespace tasks {

class ToDoStore;

// The to-do list's import: a line becomes an item on the To-Do list (kind 2000,
// order 0, not archived, priority None, status None), its columns read as the
// exchange table gives them, and is committed only when its due date is none or
// lies within 1905-2038; a refused line leaves nothing in the store. A status read
// as Completed has no completion date, so the next archiving pass takes the item.
class ToDoImportReader : public vel::HostImportReader {
public:
    // The exchange columns, in their order.
    enum Column {
        kDueMDY,
        kDueDMY,
        kPriorityDigit,
        kPriorityLetter,
        kPriorityWord,
        kCompletedDigit,
        kCompletedWord,
        kColumnCount
    };
    // The columns' exchange names, strings 5501-5507 of module.
    static std::vector<std::string> ColumnNames(const vel::ResourceModule* module);

    // Whether an item with this due date is taken in: none (0), or a date of
    // 1 January 1905 up to 31 December 2038.
    static bool AcceptsDueDate(vel::TimeValue due);

    explicit ToDoImportReader(ToDoStore& store) : store_(store) {}

    void BeginRecord() override;
    void ReadText(std::string_view text) override;
    void ReadColumn(int column, std::string_view field) override;
    int16_t EndRecord() override;

private:
    ToDoStore& store_;
    vel::RecordPtr record_;
};

}  // namespace tasks
