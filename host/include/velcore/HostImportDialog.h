#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "velcore/Exchange.h"
#include "velcore/Export.h"

namespace vel {

// The import dialog: the first lines of the chosen file and, for each of its
// columns, the plug-in's field it goes to (a popup). The fields start as the file's
// header names them, or in the plug-in's order for a file without one. Unless the
// plug-in's fields are shared, a field goes to one column at most: choosing it for a
// column takes it from the column that had it. The front end shows it; the user's choices come in through Choose and End.
//
// Controls, for the scripted mode: N (from 1) is the popup of the file's column N.
class VEL_EXPORT HostImportDialog {
public:
    // Choice 1 of every popup: the column is not imported.
    static constexpr int kSkipChoice = 1;

    HostImportDialog(std::string heading, std::string title, ExchangeFields fields,
                     ExchangePreview preview);

    const std::string& Heading() const { return heading_; }
    const std::string& Title() const { return title_; }
    // What the dialog says above the lines.
    const std::string& Prompt() const { return prompt_; }
    const ExchangePreview& Preview() const { return preview_; }
    size_t ColumnCount() const { return choices_.size(); }
    // The popups' items, from 1: the skip choice, the text (where the plug-in has
    // it), then the plug-in's fields.
    const std::vector<std::string>& Items() const { return items_; }
    // The chosen item of the file's column (from 0).
    int Choice(size_t column) const { return choices_.at(column); }
    // False for a column or item out of range.
    bool Choose(size_t column, int item);
    // One entry per file column, as ImportExchangeFile takes it.
    std::vector<int> Mapping() const;
    // Whether any column is imported, for the OK button.
    bool CanAccept() const;

    void End(bool accepted);
    bool IsEnded() const { return ended_; }
    bool Accepted() const { return accepted_; }

private:
    int ItemOfColumn(int column) const;
    int ColumnOfItem(int item) const;
    int FirstFieldItem() const;

    std::string heading_;
    std::string title_;
    std::string prompt_;
    ExchangeFields fields_;
    ExchangePreview preview_;
    std::vector<std::string> items_;
    std::vector<int> choices_;
    bool ended_ = false;
    bool accepted_ = false;
};

}  // namespace vel
