#include "velcore/HostImportDialog.h"

#include <algorithm>

#include "velcore/HostResources.h"
#include "velcore/HostShell.h"

namespace vel {
namespace {

// Items 1 and 2 are the skip choice and the text; the plug-in's fields follow.
constexpr int kTextItem = 2;
constexpr int kFirstFieldItem = 3;

int ItemOfColumn(int column) {
    if (column == kTextColumn) {
        return kTextItem;
    }
    return column >= 0 ? column + kFirstFieldItem : HostImportDialog::kSkipChoice;
}

int ColumnOfItem(int item) {
    if (item == kTextItem) {
        return kTextColumn;
    }
    return item >= kFirstFieldItem ? item - kFirstFieldItem : kSkipColumn;
}

}  // namespace

HostImportDialog::HostImportDialog(std::string heading, std::string title,
                                   std::vector<std::string> names, ExchangePreview preview)
    : heading_(std::move(heading)),
      title_(std::move(title)),
      prompt_(LoadResString(TheShell().Module(), hostres::kTextImportPrompt)),
      names_(std::move(names)),
      preview_(std::move(preview)) {
    items_.push_back(LoadResString(TheShell().Module(), hostres::kTextImportSkip));
    items_.emplace_back(kTextColumnName);
    items_.insert(items_.end(), names_.begin(), names_.end());
    size_t columns = preview_.mapping.size();
    for (const std::vector<std::string>& line : preview_.lines) {
        columns = std::max(columns, line.size());
    }
    choices_.assign(columns, kSkipChoice);
    for (size_t column = 0; column < preview_.mapping.size(); ++column) {
        const int field = preview_.mapping[column];
        if (field == kTextColumn || (field >= 0 && size_t(field) < names_.size())) {
            Choose(column, ItemOfColumn(field));
        }
    }
}

bool HostImportDialog::Choose(size_t column, int item) {
    if (column >= choices_.size() || item < 1 || size_t(item) > items_.size()) {
        return false;
    }
    if (item != kSkipChoice) {
        std::replace(choices_.begin(), choices_.end(), item, kSkipChoice);
    }
    choices_[column] = item;
    return true;
}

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
