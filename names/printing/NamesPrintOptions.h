#pragma once

#include <cstdint>
#include <string>

#include <velcore/UserInfo.h>

#include "core/ColumnSettings.h"
#include "core/NameIds.h"
#include "printing/PrintTemplate.h"

namespace names {

// What the print dialog hands the address book's printouts besides the cards.
struct NamesPrintOptions {
    // The longest fax message the dialog takes.
    static constexpr size_t kMaxFaxMessage = 1023;

    int16_t paperSize = 3;        // HostPrintable::PaperSize; the fax forces "8.5 x 11"
    bool guides = false;          // cutting guides
    bool lookTypefaces = false;   // the typefaces of the current look
    bool returnAddress = false;   // envelopes: the user's address at the top left
    std::string faxMessage;       // kept to kMaxFaxMessage bytes
    int sortField = kFirstName;   // the order the cards come in, for the page headers
    ColumnSettings columns;       // the list window's columns (Name List)
    UserLabels labels;            // the user's labels of the phones and the custom field
    vel::UserInfo user;           // the return address and the fax's sender
    std::string date;             // the fax's date, in the host's date format
};

}  // namespace names
