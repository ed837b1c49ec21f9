/*
 * Holds the choices for an export: a row of places, each set to one item of a common list, and a
 * separator. Items are numbered from 1: first none, then the text if the plug-in has one, then its
 * fields. Choose and ChooseSeparator change the choices, End settles whether they were accepted,
 * and Options turns the item numbers into columns in the order of the places.
 */
#include "velcore/HostExportDialog.h"

#include <algorithm>
#include <cstdio>

#include "velcore/HostResources.h"
#include "velcore/HostShell.h"

namespace vel {
namespace {

// Must keep the order of separatorItems_, since separator_ selects from both.
constexpr char kSeparators[] = {',', ';', '\t'};

std::string HostString(int id) {
    return LoadResString(TheShell().Module(), id);
}

}  // namespace

HostExportDialog::HostExportDialog(std::string heading, std::string title,
                                   const ExchangeFields& fields)
    : heading_(std::move(heading)),
      title_(std::move(title)),
      placeFormat_(HostString(hostres::kTextExportPlace)),
      separatorLabel_(HostString(hostres::kTextExportSeparator)),
      headerLabel_(HostString(hostres::kTextExportHeader)),
      separatorItems_({HostString(hostres::kTextExportComma),
                       HostString(hostres::kTextExportSemicolon),
                       HostString(hostres::kTextExportTab)}),
      hasText_(fields.text) {
    items_.push_back(HostString(hostres::kTextExportNone));
    if (hasText_) {
        items_.emplace_back(kTextColumnName);
    }
    items_.insert(items_.end(), fields.names.begin(), fields.names.end());
    // There is a place for each item other than none, and each starts with its own: place 0 has
    // item 2, place 1 has item 3.
    for (int item = kNoneChoice + 1; item <= int(items_.size()); ++item) {
        choices_.push_back(item);
    }
}

std::string HostExportDialog::PlaceLabel(size_t place) const {
    char text[256];
    std::snprintf(text, sizeof text, placeFormat_.c_str(), int(place));
    return text;
}

bool HostExportDialog::Choose(size_t place, int item) {
    if (place >= choices_.size() || item < 1 || size_t(item) > items_.size()) {
        return false;
    }
    if (item != kNoneChoice) {
        // An item already used elsewhere changes places with the old one, so no column is exported
        // twice. From 2, 3, 4, choosing item 4 for place 0 gives 4, 3, 2.
        const auto other = std::find(choices_.begin(), choices_.end(), item);
        if (other != choices_.end()) {
            *other = choices_[place];
        }
    }
    choices_[place] = item;
    return true;
}

bool HostExportDialog::ChooseSeparator(int item) {
    if (item < 1 || size_t(item) > separatorItems_.size()) {
        return false;
    }
    separator_ = item;
    return true;
}

ExportOptions HostExportDialog::Options() const {
    ExportOptions options;
    // Item 2 is the text where the plug-in has one; its fields follow.
    const int firstField = hasText_ ? kNoneChoice + 2 : kNoneChoice + 1;
    // With a text, the choices 4, 1, 2 give field 1, nothing, and the text column. Without a text,
    // item 2 is field 0.
    for (const int item : choices_) {
        if (hasText_ && item == kNoneChoice + 1) {
            options.columns.push_back(kTextColumn);
        } else if (item >= firstField) {
            options.columns.push_back(item - firstField);
        }
    }
    options.separator = kSeparators[separator_ - 1];
    options.header = header_;
    return options;
}

bool HostExportDialog::CanAccept() const {
    return std::any_of(choices_.begin(), choices_.end(),
                       [](int item) { return item != kNoneChoice; });
}

// Accepting while every place is set to none ends the dialog as not accepted.
void HostExportDialog::End(bool accepted) {
    ended_ = true;
    accepted_ = accepted && CanAccept();
}

}  // namespace vel
