#pragma once

#include "printing/NamesPrintout.h"

namespace names {

// The Address Book listing (cards one under another, ruled apart, under a header of
// their letters) and the Contacts pages (a card a page under its name): both print
// each card through the template.
class CardPrintout : public NamesPrintout {
public:
    // layout: kAddressBook or kContacts.
    CardPrintout(NamesLayout layout, CardStore* store, const vel::ResourceModule* module);
    ~CardPrintout() override;

    void PrintPage(vel::HostPort& port) override;

    // The Address Book header for a page whose cards run from letter first to last:
    // one letter, or both joined by "-".
    static std::string LetterRange(const std::string& first, const std::string& last);
    // The Contacts header: first and last name, else the first of them or the company
    // that has text.
    static std::string ContactName(const vel::HostRecord& card);

private:
    void PrintListingPage(vel::HostPort& port);
    void PrintContactPage(vel::HostPort& port);
};

}  // namespace names
