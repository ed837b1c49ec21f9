#pragma once

#include <string>
#include <vector>

#include "printing/LabelPrintout.h"

namespace names {

// Envelopes, one a sheet of the envelope's size: the return address from the user's
// information at the top left when asked for, the addressee's block in the middle of
// the envelope's text rectangle (3 inches by 1), below the return address.
class EnvelopePrintout : public LabelPrintout {
public:
    EnvelopePrintout(CardStore* store, const vel::ResourceModule* module);
    ~EnvelopePrintout() override;

    // The lines of the return address, each as its pieces: name, company and the
    // address's lines (each when not empty), then city, state and zip on one line,
    // which print 16 device pixels apart.
    static std::vector<std::vector<std::string>> ReturnLines(const vel::UserInfo& user);

protected:
    void PrintLabel(vel::HostPort& port, const vel::HostRecord& card, vel::Rect text) override;
};

}  // namespace names
