#pragma once

#include "printing/NamesPrintout.h"

namespace names {

// The fax cover sheet, a page a card on "8.5 x 11": date, addressee, sender, pages and
// the message over ruled writing lines.
class FaxPrintout : public NamesPrintout {
public:
    FaxPrintout(CardStore* store, const vel::ResourceModule* module);
    ~FaxPrintout() override;

    // Keeps the paper at "8.5 x 11" and the message to its longest.
    void SetOptions(const NamesPrintOptions& options) override;
    void PrintPage(vel::HostPort& port) override;
};

}  // namespace names
