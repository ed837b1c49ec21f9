#pragma once

#include "printing/NamesPrintout.h"

namespace names {

// The Name List: a card a row in the list window's visible columns under their
// labels, ruled as a grid, under the header "Address Book Listing" and the page's
// letters.
class NameListPrintout : public NamesPrintout {
public:
    NameListPrintout(CardStore* store, const vel::ResourceModule* module);
    ~NameListPrintout() override;

    void PrintPage(vel::HostPort& port) override;

    // A header drawn smaller than 18 points to fit its width stops at this size.
    static constexpr int kSmallestHeader = 8;
};

}  // namespace names
