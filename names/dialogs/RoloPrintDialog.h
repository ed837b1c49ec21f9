#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <velcore/HostLayoutDialog.h>
#include <velcore/HostRecord.h>
#include <velcore/RecordData.h>

#include "printing/NamesLayout.h"
#include "printing/NamesPrintout.h"
#include "printing/TemplateList.h"

namespace names {

class AddressBookDocument;
class CardWindow;
class ListWindow;

// File > Print of an address book: the layout (Address Book, Contacts, Name List,
// Labels, Fax cover sheet, Envelope), the template of the layouts that print through
// one, the paper size, the cutting guides, the look's typefaces, which cards (all,
// the checked ones, the found ones, or the card of the card window), the fax message
// and the envelopes' return address. Print checks the choices, fills the printout's
// queue, prints it through the host's print job and keeps the choices for the next
// time.
class RoloPrintDialog : public vel::HostLayoutDialog {
public:
    // Layout 3013, by position.
    enum Item : int {
        kPrintButton = 1,
        kCancelButton = 2,
        kSetupButton = 3,
        kLayoutLabel = 4,
        kLayoutPopup = 5,
        kSizeLabel = 6,
        kSizePopup = 7,
        kTemplateLabel = 8,
        kTemplateList = 9,
        kPreview = 10,
        kUpperRule = 11,
        kLowerRule = 12,
        kGuidesBox = 13,
        kLookBox = 14,
        kPrintLabel = 15,
        kPrintGroup = 16,
        kMessageLabel = 17,
        kMessageField = 18,
        kReturnAddressBox = 19,
    };
    // The buttons of the Print group.
    enum Choice : int16_t { kAllNames = 1, kCheckedNames = 2, kThirdChoice = 3 };

    // What the window that asked hands the dialog.
    struct Request {
        // From the card window: its card; else the list's mode and find text.
        bool fromCard = false;
        vel::RecordId card = 0;
        int mode = 0;  // 0 all, 1 checked, 2 found
        std::string findText;

        static Request FromList(const ListWindow& list);
        static Request FromCard(const CardWindow& window);
    };

    // The longest find text the dialog remembers.
    static constexpr size_t kMaxFindText = 254;

    // Raises what building the print objects raises.
    RoloPrintDialog(AddressBookDocument& book, Request request);
    ~RoloPrintDialog() override;

    // The windows' File > Print: nothing when the host has no printer to print on;
    // otherwise the dialog, run to its end. A failure to build it is reported.
    static void Run(AddressBookDocument& book, const Request& request);

    NamesLayout Layout() const { return layout_; }
    int16_t PaperSize() const { return paperSize_; }
    bool Guides() const { return guides_; }
    const std::vector<TemplateList::Entry>& Templates() const { return templates_; }
    const NamesPrintout& Printout() const { return *printout_; }

    // The cards the Print group chooses, in print order; false (with the user told)
    // when the search for the found cards failed.
    bool SelectedCards(std::vector<vel::RecordId>& ids) const;

protected:
    void ControlPressed(int number) override;
    void ControlChanged(int number) override;
    void DrawItem(vel::HostPort& port, int number, vel::Rect rect) override;

private:
    // A new layout: its printout, its templates, the items it shows.
    void ChangeLayout(NamesLayout layout);
    void ListTemplates();
    // Labels and envelopes read the chosen template at once, for the preview.
    void TemplateChosen();
    void UpdateItems();
    void Show(int number, bool shown);
    NamesPrintOptions Options() const;
    void Print();

    AddressBookDocument& book_;
    Request request_;
    NamesLayout layout_ = NamesLayout::kAddressBook;
    int16_t paperSize_ = 3;
    bool guides_ = false;
    bool lookTypefaces_ = false;
    bool returnAddress_ = false;
    std::unique_ptr<NamesPrintout> printout_;
    std::vector<TemplateList::Entry> templates_;
};

}  // namespace names
