/*
 * Holds the assignment of a file's columns to a plug-in's fields for an import. The preview brings
 * a proposed mapping and sample lines, from which the constructor sets up one choice per column;
 * Choose changes a choice, and Mapping translates them all back into fields. Items are list
 * positions counted from 1 while fields count from 0, and ItemOfColumn and ColumnOfItem convert
 * between the two.
 */
#include "velcore/HostImportDialog.h"

#include <algorithm>

#include "velcore/HostResources.h"
#include "velcore/HostShell.h"

namespace vel {

// Item 1 is the skip choice, item 2 the text where the plug-in has one; its fields
// follow.
int HostImportDialog::ItemOfColumn(int column) const {
    if (column == kTextColumn) {
        return fields_.text ? kSkipChoice + 1 : kSkipChoice;
    }
    // Field 0 is item 3 when there is a text and item 2 otherwise.
    return column >= 0 ? column + FirstFieldItem() : kSkipChoice;
}

int HostImportDialog::ColumnOfItem(int item) const {
    if (fields_.text && item == kSkipChoice + 1) {
        return kTextColumn;
    }
    return item >= FirstFieldItem() ? item - FirstFieldItem() : kSkipColumn;
}

int HostImportDialog::FirstFieldItem() const {
    return fields_.text ? kSkipChoice + 2 : kSkipChoice + 1;
}

HostImportDialog::HostImportDialog(std::string heading, std::string title, ExchangeFields fields,
                                   ExchangePreview preview)
    : heading_(std::move(heading)),
      title_(std::move(title)),
      prompt_(LoadResString(TheShell().Module(), hostres::kTextImportPrompt)),
      fields_(std::move(fields)),
      preview_(std::move(preview)) {
    items_.push_back(LoadResString(TheShell().Module(), hostres::kTextImportSkip));
    if (fields_.text) {
        items_.emplace_back(kTextColumnName);
    }
    items_.insert(items_.end(), fields_.names.begin(), fields_.names.end());
    size_t columns = preview_.mapping.size();
    // A line may have more columns than the mapping covers; the extra ones start as skipped.
    for (const std::vector<std::string>& line : preview_.lines) {
        columns = std::max(columns, line.size());
    }
    choices_.assign(columns, kSkipChoice);
    for (size_t column = 0; column < preview_.mapping.size(); ++column) {
        // Proposals for a field the plug-in lacks are dropped. Where two columns propose the same
        // field and fields are not shared, the later column keeps it.
        const int field = preview_.mapping[column];
        if ((field == kTextColumn && fields_.text) ||
            (field >= 0 && size_t(field) < fields_.names.size())) {
            Choose(column, ItemOfColumn(field));
        }
    }
}

bool HostImportDialog::Choose(size_t column, int item) {
    if (column >= choices_.size() || item < 1 || size_t(item) > items_.size()) {
        return false;
    }
    // Unless the plug-in joins them, a field takes its values from one column.
    if (item != kSkipChoice && !fields_.shared) {
        // The column that had the item goes back to skip: from 2, 3, 1, choosing item 2 for the
        // last column gives 1, 3, 2.
        std::replace(choices_.begin(), choices_.end(), item, kSkipChoice);
    }
    choices_[column] = item;
    return true;
}

// Skipped columns get an entry too, so an index in the result is still the column number.
std::vector<int> HostImportDialog::Mapping() const {
    std::vector<int> mapping;
    for (const int item : choices_) {
        mapping.push_back(ColumnOfItem(item));
    }
    return mapping;
}

bool HostImportDialog::CanAccept() const {
    return std::any_of(choices_.begin(), choices_.end(),
                       [](int item) { return item != kSkipChoice; });
}

void HostImportDialog::End(bool accepted) {
    ended_ = true;
    accepted_ = accepted && CanAccept();
}

}  // namespace vel
