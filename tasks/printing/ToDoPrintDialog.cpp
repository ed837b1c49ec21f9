#include "printing/ToDoPrintDialog.h"

#include <velcore/Colour.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>
#include <velcore/HostShell.h>
#include <velcore/RectMath.h>

#include "core/ToDoApp.h"
#include "core/ToDoDocument.h"
#include "core/ToDoIds.h"

namespace tasks {
namespace {

std::string DocumentName(const ToDoDocument& document) {
    return vel::FileNameOfPath(document.Path());
}

}  // namespace

ToDoPrintDialog::ToDoPrintDialog(ToDoDocument& document)
    : vel::HostLayoutDialog(document.App().Module(), kPrintDialogWindow, kPrintLayout),
      document_(document),
      landscape_(vel::ThePrinter().IsLandscape()) {
    const ToDoApp& app = document.ToDo();
    settings_.paperSize = int16_t(vel::HostPrintable::PaperOf(app.GetPrintPageSize()));
    settings_.guides = app.GetPrintGuides() != 0 ? 1 : 0;
    settings_.printArchived = app.PrintArchived() != 0 ? 1 : 0;
    settings_.lookTypefaces = vel::TheShell().UseLookTypefaces() ? 1 : 0;
    SetTitle(vel::LoadResString(Module(), kStringPrintDialogTitle) + " " + DocumentName(document));
    Control(kSizePopup).SetValue(settings_.paperSize);
    Control(kGuidesBox).SetValue(settings_.guides);
    Control(kArchivedBox).SetValue(settings_.printArchived);
    Control(kLookBox).SetValue(settings_.lookTypefaces);
    // Comes before MakePrintout, since stored guides may not suit the stored paper size and the
    // printout would copy them uncorrected.
    ApplyGuidesRule();
    MakePrintout();
}

ToDoPrintDialog::~ToDoPrintDialog() = default;

void ToDoPrintDialog::Run(ToDoDocument& document) {
    if (!vel::ThePrinter().IsAvailable()) {
        return;
    }
    std::unique_ptr<ToDoPrintDialog> dialog;
    // Guarded returns true when building the dialog raised an error; the half-made dialog is
    // dropped and the error reported instead of running it.
    if (vel::Guarded(nullptr, [&] { dialog = std::make_unique<ToDoPrintDialog>(document); })) {
        dialog.reset();
        vel::ReportError();
        return;
    }
    // Qualified because the static Run above hides the base class's Run, which takes no document.
    dialog->HostLayoutDialog::Run();
}

// Replaces the printout rather than altering it. The typeface is set only when the look's is
// wanted, so a new object is also what brings the default back after the box is cleared.
void ToDoPrintDialog::MakePrintout() {
    printout_ = std::make_unique<ToDoPrintout>(Module(), document_.Items(), settings_,
                                               document_.ToDo().CustomStatus());
    if (settings_.lookTypefaces != 0) {
        printout_->SetTypeface(vel::TheLook().entryFont.FamilyName());
    }
}

// Reads settings_.paperSize and landscape_, so both must be current before the call. Clearing the
// guides is lasting: going to a size that allows them enables the box again but leaves it
// unticked.
void ToDoPrintDialog::ApplyGuidesRule() {
    const bool impossible = settings_.paperSize == vel::HostPrintable::k85x11 ||
                            (settings_.paperSize == vel::HostPrintable::k5x8 && landscape_);
    const bool wasEnabled = IsControlEnabled(kGuidesBox);
    const int16_t wasValue = Control(kGuidesBox).Value();
    if (impossible) {
        settings_.guides = 0;
        Control(kGuidesBox).SetValue(0);
    }
    EnableControl(kGuidesBox, !impossible);
    // wasEnabled == impossible means the enabled state has just flipped: an enabled box that is
    // now impossible, or a disabled one that is now possible. The box is redrawn for that or for a
    // changed value, and otherwise left alone.
    if (wasEnabled == impossible || wasValue != Control(kGuidesBox).Value()) {
        Invalidate(kGuidesBox);
    }
}

void ToDoPrintDialog::ControlChanged(int number) {
    const int16_t value = Control(number).Value();
    switch (number) {
        case kSizePopup: {
            const int16_t size = int16_t(vel::HostPrintable::PaperOf(value));
            // Choosing the size already in force returns here, which spares a new printout and a
            // redrawn preview.
            if (size == settings_.paperSize) {
                return;
            }
            settings_.paperSize = size;
            ApplyGuidesRule();
            break;
        }
        case kGuidesBox:
            settings_.guides = value != 0 ? 1 : 0;
            break;
        case kLookBox:
            settings_.lookTypefaces = value != 0 ? 1 : 0;
            break;
        case kArchivedBox:
            // The first page shows the list's items first: nothing to draw again.
            settings_.printArchived = value != 0 ? 1 : 0;
            MakePrintout();
            return;
        default:
            return;
    }
    MakePrintout();
    Invalidate(kPreview);
}

void ToDoPrintDialog::ControlPressed(int number) {
    switch (number) {
        case kPrintButton:
            Print();
            return;
        case kCancelButton:
            EndDialog(0);
            return;
        case kSetupButton:
            vel::ThePrinter().Setup();
            // Setup may have turned the page, and on 5 x 8 paper that decides whether guides are
            // allowed, so the orientation is read again before the rule is applied. Setup's result
            // is not consulted: the preview is redrawn either way.
            landscape_ = vel::ThePrinter().IsLandscape();
            ApplyGuidesRule();
            MakePrintout();
            Invalidate(kPreview);
            return;
        default:
            return;
    }
}

void ToDoPrintDialog::Print() {
    vel::HostPrinter& printer = vel::ThePrinter();
    if (!printer.IsAvailable()) {
        return;
    }
    const std::string name = DocumentName(document_);
    // When the printer does not begin the job, the dialog stays open and no choices are stored.
    if (!printer.Begin(name)) {
        return;
    }
    MakePrintout();
    vel::HostPrintJob(printer, name).Run(*printout_);
    ToDoApp& app = document_.ToDo();
    // The choices are stored once the job's Run has returned, and SavePreferences follows the
    // setters so that it saves the new values.
    app.SetPrintPageSize(settings_.paperSize);
    app.SetPrintGuides(settings_.guides);
    app.SetPrintArchived(settings_.printArchived);
    vel::TheShell().SetUseLookTypefaces(settings_.lookTypefaces != 0);
    app.SavePreferences();
    EndDialog(kPrintButton);
}

void ToDoPrintDialog::DrawItem(vel::HostPort& port, int number, vel::Rect rect) {
    if (number != kPreview) {
        return;
    }
    // The inset leaves a one-pixel border of the item untouched; the grey shows around the white
    // sheet wherever its proportions differ from the frame's.
    const vel::Rect inside = vel::InsetRect(rect, 1, 1);
    port.FillRect(inside, vel::kGrey);
    port.PushClip(inside);
    MakePrintout();
    // Starts the printout over, which queries the store again, so a redraw shows the items as they
    // are now.
    printout_->DrawFirstPage(port, inside, vel::ThePrinter());
    port.PopClip();
    port.SetForeColour(vel::kBlack);
}

bool ToDoPrintDialog::ItemEvent(const vel::HostEvent& event) {
    // Takes only a double click inside the preview; returning false leaves any other event
    // unhandled here.
    if (event.kind != vel::HostEvent::Kind::kPress || event.clicks < 2 ||
        !ItemRect(kPreview).Contains(event.where)) {
        return false;
    }
    // The whole printout, as the printer would print it.
    MakePrintout();
    vel::HostPrintJob(vel::ThePrinter(), DocumentName(document_)).Preview(*printout_);
    return true;
}

}  // namespace tasks
