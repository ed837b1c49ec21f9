#include "core/ToDoExporter.h"

#include <velcore/ExchangeText.h>

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoImportReader.h"
#include "core/ToDoStore.h"

namespace tasks {
namespace {

// The texts of High, Medium and Low in each priority column; None writes nothing.
constexpr const char* kDigits[] = {"1", "2", "3"};
constexpr const char* kLetters[] = {"A", "B", "C"};
constexpr const char* kWords[] = {"High", "Medium", "Low"};

// A shown priority below kNoPriority is the index into the texts: 1 gives "2", "B" or "Medium",
// depending on the column.
std::string PriorityText(int16_t priority, const char* const (&texts)[3]) {
    const int16_t shown = ShownPriority(priority);
    return shown < kNoPriority ? vel::WriteString(texts[shown]) : vel::WriteEmpty();
}

std::string DueText(vel::TimeValue due, bool monthFirst) {
    // No due date is no value, not the clock's first day.
    if (due == 0) {
        return vel::WriteEmpty();
    }
    return monthFirst ? vel::WriteDateMDY(due) : vel::WriteDateDMY(due);
}

}  // namespace

ToDoExporter::ToDoExporter(ToDoStore& store) {
    status_ = store.QueryItems(kToDoKind, items_);
    // Both queries fill the same list. If the first fails, the second is skipped and its code
    // stays in Status().
    if (status_ == 0) {
        status_ = store.QueryItems(kArchivedKind, items_);
    }
}

void ToDoExporter::SelectLine(size_t record, size_t) {
    // Must run before a column or text is written. The index is not checked, so record has to be
    // below RecordCount().
    item_ = items_[record];
}

std::string ToDoExporter::WriteColumn(int column) {
    const ItemAccessor item(item_);
    // Any status other than kCompleted, the custom one included, is exported as not done.
    const bool completed = item.Status() == kCompleted;
    switch (column) {
        case ToDoImportReader::kDueMDY:
            return DueText(item.DueDate(), true);
        case ToDoImportReader::kDueDMY:
            return DueText(item.DueDate(), false);
        case ToDoImportReader::kPriorityDigit:
            return PriorityText(item.Priority(), kDigits);
        case ToDoImportReader::kPriorityLetter:
            return PriorityText(item.Priority(), kLetters);
        case ToDoImportReader::kPriorityWord:
            return PriorityText(item.Priority(), kWords);
        case ToDoImportReader::kCompletedDigit:
            return vel::WriteString(completed ? "1" : "0");
        case ToDoImportReader::kCompletedWord:
            return vel::WriteString(completed ? "Done" : "Not Done");
        default:
            return vel::WriteEmpty();
    }
}

int16_t ToDoExporter::WriteText(std::string& text) {
    text = ItemAccessor(item_).GetRecordText();
    return 0;
}

}  // namespace tasks
