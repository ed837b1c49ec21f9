#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "velcore/Exchange.h"
#include "velcore/Export.h"

namespace vel {

// The export dialog: which columns are written and in which order (a popup for each
// place in the line, the text column where the plug-in has one and every plug-in
// field, at first all of them in the plug-in's order with the text first), the separator and whether a header
// line names the columns. Choosing a column for a place that another place holds
// swaps the two, so that no column is written twice.
//
// Controls, for the scripted mode: 1 to Places() the places' popups, then the
// separator's popup (SeparatorControl) and the header's check box (HeaderControl).
class VEL_EXPORT HostExportDialog {
public:
    // Item 1 of a place's popup: nothing is written there.
    static constexpr int kNoneChoice = 1;

    HostExportDialog(std::string heading, std::string title, const ExchangeFields& fields);

    const std::string& Heading() const { return heading_; }
    const std::string& Title() const { return title_; }
    // The labels: of place n (from 1), of the separator, of the header's check box.
    std::string PlaceLabel(size_t place) const;
    const std::string& SeparatorLabel() const { return separatorLabel_; }
    const std::string& HeaderLabel() const { return headerLabel_; }

    size_t Places() const { return choices_.size(); }
    int SeparatorControl() const { return int(Places()) + 1; }
    int HeaderControl() const { return int(Places()) + 2; }

    // A place's popup items, from 1: nothing, the text (where the plug-in has it),
    // then the plug-in's fields.
    const std::vector<std::string>& Items() const { return items_; }
    int Choice(size_t place) const { return choices_.at(place); }  // place from 0
    bool Choose(size_t place, int item);

    // Comma, semicolon, tab; from 1.
    const std::vector<std::string>& SeparatorItems() const { return separatorItems_; }
    int SeparatorChoice() const { return separator_; }
    bool ChooseSeparator(int item);
    bool Header() const { return header_; }
    void SetHeader(bool on) { header_ = on; }

    // The chosen columns in their order, the separator and the header.
    ExportOptions Options() const;
    bool CanAccept() const;

    void End(bool accepted);
    bool IsEnded() const { return ended_; }
    bool Accepted() const { return accepted_; }

private:
    std::string heading_;
    std::string title_;
    std::string placeFormat_;
    std::string separatorLabel_;
    std::string headerLabel_;
    std::vector<std::string> items_;
    std::vector<std::string> separatorItems_;
    std::vector<int> choices_;
    bool hasText_ = true;
    int separator_ = 1;
    bool header_ = true;
    bool ended_ = false;
    bool accepted_ = false;
};

}  // namespace vel
