#pragma once

#include <memory>

#include <velcore/HostLayoutDialog.h>

#include "printing/ToDoPrintSettings.h"
#include "printing/ToDoPrintout.h"

namespace tasks {

class ToDoDocument;

// File > Print of a To-Do or Archive window: the paper size, the cutting guides,
// whether the archived items print, the look's typefaces, and a miniature of the
// first page. Print prints the list through the host's print job and keeps the
// choices for the next time.
class ToDoPrintDialog : public vel::HostLayoutDialog {
public:
    // Layout 3000, by position.
    enum Item : int {
        kPrintButton = 1,
        kCancelButton = 2,
        kSetupButton = 3,
        kSizePopup = 5,
        kPreview = 6,
        kGuidesBox = 7,
        kArchivedBox = 8,
        kLookBox = 9,
    };

    explicit ToDoPrintDialog(ToDoDocument& document);
    ~ToDoPrintDialog() override;

    // The windows' Print command: nothing without a printer; the dialog run to its
    // end otherwise.
    static void Run(ToDoDocument& document);

    const ToDoPrintSettings& Settings() const { return settings_; }
    const ToDoPrintout& Printout() const { return *printout_; }

protected:
    void ControlPressed(int number) override;
    void ControlChanged(int number) override;
    void DrawItem(vel::HostPort& port, int number, vel::Rect rect) override;
    bool ItemEvent(const vel::HostEvent& event) override;

private:
    // Cutting guides go with the smaller sizes only: never on "8.5 x 11", nor on
    // "5 x 8" lying on its side.
    void ApplyGuidesRule();
    // A printout of the choices as they are now.
    void MakePrintout();
    void Print();

    ToDoDocument& document_;
    ToDoPrintSettings settings_;
    bool landscape_ = false;
    std::unique_ptr<ToDoPrintout> printout_;
};

}  // namespace tasks
