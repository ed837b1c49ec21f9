/*
 * Builds one to-do item from each imported line and decides whether the store keeps it.
 * BeginRecord makes a fresh record, ReadText and ReadColumn fill it through an ItemAccessor, and
 * EndRecord checks the due date and commits. The record under construction is the state these
 * calls share, so BeginRecord has to come before the others for each line.
 */
#include "core/ToDoImportReader.h"

#include <velcore/ExchangeText.h>

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"

namespace tasks {
namespace {

constexpr int kColumnNameBase = 5500;

// The last second of 1904, and the first of 2039: a due date lies between them.
constexpr vel::TimeValue kBeforeFirstDue = 31622399;
constexpr vel::TimeValue kAfterLastDue = 4260297600;

// Tells the priority by comparing one character exactly with the three the column uses. With '1',
// '2' and '3', a '2' gives kMedium (1), while a '7' gives kNoPriority (3).
int16_t PriorityOf(char c, char high, char medium, char low) {
    if (c == high) {
        return kHigh;
    }
    if (c == medium) {
        return kMedium;
    }
    return c == low ? kLow : kNoPriority;
}

}  // namespace

// A name's position in the result equals its Column value, so a new column needs its string at the
// matching place in the table.
std::vector<std::string> ToDoImportReader::ColumnNames(const vel::ResourceModule* module) {
    std::vector<std::string> names;
    for (int column = 0; column < kColumnCount; ++column) {
        names.push_back(vel::LoadResString(module, kColumnNameBase, column + 1));
    }
    return names;
}

bool ToDoImportReader::AcceptsDueDate(vel::TimeValue due) {
    // 1 January 2039 itself is past the last valid date.
    return due == 0 || (due > kBeforeFirstDue && due < kAfterLastDue);
}

void ToDoImportReader::BeginRecord() {
    record_ = store_.NewRecord();
    ItemAccessor(record_).InitItem(kToDoKind, 0);
}

void ToDoImportReader::ReadText(std::string_view text) {
    ItemAccessor(record_).SetFieldText(vel::kTextTag, text);
}

void ToDoImportReader::ReadColumn(int column, std::string_view field) {
    ItemAccessor item(record_);
    const char first = vel::ReadFirstChar(field);
    switch (column) {
        case kDueMDY:
        case kDueDMY:
            // A date read as 0 sets nothing, so a due date from the other date column stays.
            if (const vel::TimeValue date = column == kDueMDY ? vel::ReadDateMDY(field)
                                                               : vel::ReadDateDMY(field);
                date != 0) {
                item.SetDueDate(date);
            }
            break;
        case kPriorityDigit:
            item.SetPriority(PriorityOf(first, '1', '2', '3'));
            break;
        case kPriorityLetter:
            item.SetPriority(PriorityOf(first, 'A', 'B', 'C'));
            break;
        case kPriorityWord:
            item.SetPriority(PriorityOf(first, 'H', 'M', 'L'));
            break;
        case kCompletedDigit:
        case kCompletedWord:
            // The status alone: the completion date stays unset.
            item.SetFieldShort(kStatusTag,
                               first == (column == kCompletedDigit ? '1' : 'D') ? kCompleted
                                                                                 : kNoStatus);
            break;
        default:
            break;
    }
}

int16_t ToDoImportReader::EndRecord() {
    // The reader gives up the record here whether or not it is committed, so the next line needs a
    // new BeginRecord.
    vel::RecordPtr record = std::move(record_);
    if (!AcceptsDueDate(ItemAccessor(record).DueDate())) {
        return 0;
    }
    store_.CommitRecord(*record);
    return 1;
}

}  // namespace tasks
