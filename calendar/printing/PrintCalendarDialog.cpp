/*
 * Runs the print dialog of a calendar, from the window in front to the finished print job.
 * settings_ gathers the choices from the controls, the typed dates and the picker, and the
 * printouts for preview and printing are built from it. The picker holds its own snapped range,
 * which can differ from settings_ while a typed date is missing or the two are in the wrong order.
 * A commit in ReadField or the end of a drag in ItemEvent brings the two together again. Print
 * checks the choices in turn, and a refusal leaves the dialog open.
 */
#include "printing/PrintCalendarDialog.h"

#include <algorithm>
#include <filesystem>

#include <velcore/Clock.h>
#include <velcore/Colour.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>
#include <velcore/HostShell.h>
#include <velcore/HostTimer.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "CalendarResources.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "views/CalendarWindow.h"
#include "views/ViewText.h"

namespace cal {
namespace {

constexpr int16_t kMessages = 5500;
// The first second of 1905 and of 2039: the dates a range may not reach past.
constexpr vel::TimeValue kLastBefore1905 = 31622399;
// Times count from the start of 1904: 31622399 is one second short of that leap year's 366 days,
// and 4260297600 is 49309 days, which is 135 years of 365 days and 34 leap days. The lower bound
// is therefore tested with <= and the upper one with >=.
constexpr vel::TimeValue kFirstOf2039 = 4260297600;
// The field timer re-reads the date being typed this often.
constexpr int32_t kFieldPeriod = 2000;
// Held arrows jump this far once they have repeated so often.
constexpr int kFastRepeats = 12;

std::string DocumentName(const CalendarDocument& document) {
    return std::filesystem::path(document.Path()).filename().string();
}

int YearOf(vel::TimeValue t) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    return parts.year;
}

}  // namespace

PrintCalendarDialog::PrintCalendarDialog(CalendarDocument& document, PrintFormat format,
                                         vel::TimeValue date)
    : vel::HostLayoutDialog(document.App().Module(), kPrintWindow, kPrintLayout),
      document_(document),
      startDate_(vel::Midnight(date)) {
    // settings_ has to be filled before MakePicker, which reads the format and builds a printout
    // from it. From here on picker_ is set, and the other methods use it without a test.
    const vel::HostApp& app = document.App();
    settings_.format = format;
    settings_.paperSize = int16_t(vel::HostPrintable::PaperOf(app.GetPrintPageSize()));
    settings_.guides = app.GetPrintGuides() != 0 ? 1 : 0;
    settings_.lookTypefaces = vel::TheShell().UseLookTypefaces() ? 1 : 0;
    if (format == PrintFormat::kMonth) {
        settings_.paperSize = 3;
        settings_.guides = 0;
    }
    SetTitle(LoadResString(Module(), kMessages, 2) + DocumentName(document));
    Control(kFormatPopup).SetValue(int16_t(format));
    Control(kSizePopup).SetValue(settings_.paperSize);
    Control(kGuidesBox).SetValue(settings_.guides);
    Control(kLookBox).SetValue(settings_.lookTypefaces);
    MakePicker();
    UpdateEnabling();
}

// Defined here, where HostTimer is a complete type, as the unique_ptr needs. Members go in reverse
// order, so the timer is destroyed before the picker and settings its callback uses.
PrintCalendarDialog::~PrintCalendarDialog() = default;

void PrintCalendarDialog::Run(CalendarDocument& document, const vel::HostView* active) {
    if (!vel::ThePrinter().IsAvailable()) {
        return;
    }
    PrintFormat format = PrintFormat::kDay;
    vel::TimeValue date = vel::GetNowSeconds();
    // The cast gives null for a null view or another kind of window; the dialog then starts with
    // day pages for today.
    if (const auto* window = dynamic_cast<const CalendarWindow*>(active)) {
        date = window->Date() != 0 ? window->Date() : date;
        switch (window->WindowId()) {
            case kWeekWindow:
                format = PrintFormat::kWeek;
                break;
            case kMonthWindow:
            case kMiniMonthWindow:
                format = PrintFormat::kMonth;
                break;
            default:
                break;
        }
    }
    std::unique_ptr<PrintCalendarDialog> dialog;
    // A true result means that building the dialog failed: the error is reported and no dialog is
    // shown.
    if (vel::Guarded(nullptr, [&] {
            dialog = std::make_unique<PrintCalendarDialog>(document, format, date);
        })) {
        dialog.reset();
        vel::ReportError();
        return;
    }
    // The static Run of this class hides the inherited one, so the base has to be named.
    dialog->HostLayoutDialog::Run();
}

void PrintCalendarDialog::Opened() {
    fieldTimer_ = vel::NewTimer(kFieldPeriod, [this](vel::HostTimer&) {
        if (Focus() == kFromField || Focus() == kToField) {
            // Read without a commit, so that the text is not rewritten while it is being typed.
            ReadField(Focus(), false);
        }
    });
}

// Replaces the picker with one of the current format, whose range starts again from startDate_; a
// range chosen before is dropped.
void PrintCalendarDialog::MakePicker() {
    picker_ = std::make_unique<RangePicker>(settings_.format, ItemRect(kPickerTitle),
                                            ItemRect(kPickerGrid), startDate_);
    // The new picker has already widened the start date to its unit, so the range is taken from
    // it: for week pages a Wednesday gives that week's Monday to Sunday.
    picker_->GetRange(settings_.from, settings_.to);
    WriteFields();
    printable_ = CalendarPrintout::ForFormat(document_.Events(), DocumentName(document_), settings_);
    Invalidate(kPickerTitle);
    Invalidate(kPickerGrid);
    Invalidate(kPreview);
}

void PrintCalendarDialog::WriteFields() {
    Control(kFromField).SetText(settings_.from != 0 ? vel::FormatDate(settings_.from) : "");
    Control(kToField).SetText(settings_.to != 0 ? vel::FormatDate(settings_.to) : "");
    Invalidate(kFromField);
    Invalidate(kToField);
}

// Brings the size and guides into line with the format, the paper and the printer's orientation,
// so it has to run after a change to any of them. Leaving the month format enables the sizes
// again, but the size stays 3 and the guides stay off until the user changes them.
void PrintCalendarDialog::UpdateEnabling() {
    const bool month = settings_.format == PrintFormat::kMonth;
    for (int position = 1; position <= 3; ++position) {
        EnablePopupItem(kSizePopup, position, !month);
    }
    if (month) {
        settings_.paperSize = 3;
        Control(kSizePopup).SetValue(3);
    }
    const bool guidesImpossible = month || settings_.paperSize == 3 ||
                                  (settings_.paperSize == 2 && vel::ThePrinter().IsLandscape());
    if (guidesImpossible) {
        settings_.guides = 0;
        Control(kGuidesBox).SetValue(0);
    }
    EnableControl(kGuidesBox, !guidesImpossible);
    Invalidate(kSizePopup);
    Invalidate(kGuidesBox);
    Invalidate(kPreview);
}

void PrintCalendarDialog::ReadField(int number, bool commit) {
    // Callers pass whatever item has or had the focus, so other items are ignored here.
    if (number != kFromField && number != kToField) {
        return;
    }
    // A reference, so the assignment below changes the range itself.
    vel::TimeValue& stored = number == kFromField ? settings_.from : settings_.to;
    // A date without a year takes the year of the field's date, or this year.
    const int defaultYear = YearOf(stored != 0 ? stored : vel::GetNowSeconds());
    const std::string& text = Control(number).Text();
    vel::TimeValue read = 0;
    if (!vel::ParseDate(std::string_view(text).substr(0, 34), read,
                        vel::DateReading{defaultYear, false, true})) {
        // Text that can't be read counts as no date, and the 0 is stored in place of the old date.
        read = 0;
    }
    // From may still be a day within its month. Without this, From 10 May and To 3 May would look
    // reversed although both name the same month; here To becomes the end of 31 May.
    if (number == kToField && read != 0 && picker_->Kind() == PrintFormat::kMonth) {
        // The last second of the month typed.
        vel::TimeValue from = read, to = read;
        picker_->Snap(from, to);
        read = to;
    }
    if (read != stored) {
        stored = read;
    }
    ShowRange();
    // A missing date or a reversed range is left as typed, so the user can correct it. Otherwise
    // both ends are widened: for week pages, Wednesday the 10th in both fields becomes Monday the
    // 8th to Sunday the 14th.
    if (commit && settings_.from != 0 && settings_.to != 0 && settings_.from <= settings_.to) {
        picker_->Snap(settings_.from, settings_.to);
        WriteFields();
        picker_->SetRange(settings_.from, settings_.to);
    }
    Invalidate(kPickerTitle);
    Invalidate(kPickerGrid);
}

// Shows the range in settings_ without changing it: the picker snaps its own copies. With an
// incomplete or reversed range it marks a single date, From before To, and keeps the range it had;
// with neither date it marks nothing.
void PrintCalendarDialog::ShowRange() {
    const vel::TimeValue from = settings_.from;
    const vel::TimeValue to = settings_.to;
    if (from == 0 || to == 0 || from > to) {
        picker_->ShowOnly(from != 0 ? from : to);
        return;
    }
    picker_->SetRange(from, to);
}

void PrintCalendarDialog::ControlChanged(int number) {
    switch (number) {
        case kFormatPopup:
            // The clamp keeps the popup's value within the three formats before the cast.
            settings_.format = PrintFormat(std::clamp<int>(Control(number).Value(), 0, 2));
            MakePicker();
            UpdateEnabling();
            break;
        case kSizePopup:
            settings_.paperSize = Control(number).Value();
            UpdateEnabling();
            break;
        case kGuidesBox:
            settings_.guides = Control(number).Value() != 0 ? 1 : 0;
            break;
        case kLookBox:
            settings_.lookTypefaces = Control(number).Value() != 0 ? 1 : 0;
            break;
        default:
            break;
    }
}

void PrintCalendarDialog::FocusChanged(int from, int /*to*/) {
    // Leaving a field (Tab, or a press in the other) is a commit of what it holds.
    ReadField(from, true);
}

void PrintCalendarDialog::ControlPressed(int number) {
    switch (number) {
        case kPrintButton:
            Print();
            return;
        case kCancelButton:
            EndDialog(0);
            return;
        case kSetupButton:
            vel::ThePrinter().Setup();
            // The setup may have changed the orientation, which decides whether guides are
            // possible at size 2.
            UpdateEnabling();
            return;
        case kPreviousArrow:
        case kNextArrow: {
            // Up to a repeat count of 12 the picker moves by one, and from 13 on by twelve: a year
            // when it shows days, twelve years when it shows months. This scrolls the view and
            // leaves the chosen range alone.
            const int units = RepeatCount() > kFastRepeats ? 12 : 1;
            picker_->Step(number == kNextArrow ? units : -units);
            Invalidate(kPickerTitle);
            Invalidate(kPickerGrid);
            return;
        }
        default:
            return;
    }
}

// Shows the message and moves the focus to the field to correct; field 0 leaves the focus where it
// is.
bool PrintCalendarDialog::Refuse(int index, int field) {
    document_.App().ShowMessage(kMessages, int16_t(index));
    if (field != 0) {
        SetFocus(field);
    }
    return false;
}

void PrintCalendarDialog::Print() {
    // Both fields as they read now, then the range snapped and written back.
    ReadField(kFromField, false);
    ReadField(kToField, true);
    const vel::HostPrinter& printer = vel::ThePrinter();
    // A missing From has to be caught first, since 0 would also pass as a date before 1905. The
    // limits apply to the snapped range: 1 January 1905 was a Sunday, so a week page for it starts
    // in December 1904 and is refused.
    if (settings_.from == 0) {
        Refuse(3, kFromField);
        return;
    }
    if (settings_.from <= kLastBefore1905) {
        Refuse(8, kFromField);
        return;
    }
    if (settings_.to >= kFirstOf2039) {
        Refuse(9, kToField);
        return;
    }
    if (settings_.to == 0) {
        Refuse(4, kToField);
        return;
    }
    if (settings_.from > settings_.to) {
        Refuse(5, kFromField);
        return;
    }
    // Month pages need landscape, and day pages at size 3 need portrait. Neither refusal belongs
    // to a date field, so the focus stays.
    if (settings_.format == PrintFormat::kMonth && !printer.IsLandscape()) {
        Refuse(6, 0);
        return;
    }
    if (settings_.format == PrintFormat::kDay && settings_.paperSize == 3 && printer.IsLandscape()) {
        Refuse(7, 0);
        return;
    }
    const std::string name = DocumentName(document_);
    // If the job doesn't begin, the dialog stays open and no preference is changed.
    if (!vel::ThePrinter().Begin(name)) {
        return;
    }
    printable_ = CalendarPrintout::ForFormat(document_.Events(), name, settings_);
    if (settings_.lookTypefaces != 0) {
        printable_->SetTypeface(vel::TheLook().entryFont.FamilyName());
    }
    vel::HostPrintJob(vel::ThePrinter(), name).Run(*printable_);
    // Options are stored after the job has run, so cancelling the dialog leaves the saved ones as
    // they were.
    vel::HostApp& app = document_.App();
    app.SetPrintPageSize(settings_.paperSize);
    app.SetPrintGuides(settings_.guides);
    app.SavePreferences();
    vel::TheShell().SetUseLookTypefaces(settings_.lookTypefaces != 0);
    vel::TheShell().SavePrintOptions();
    EndDialog(kPrintButton);
}

void PrintCalendarDialog::DrawItem(vel::HostPort& port, int number, vel::Rect rect) {
    switch (number) {
        case kPickerTitle:
            picker_->Redraw(port, rect);
            return;
        case kPickerGrid:
            port.SetForeColour(vel::kBlack);
            picker_->Redraw(port, rect);
            port.SetForeColour(vel::kGrey);
            port.FrameRect(rect);
            port.SetForeColour(vel::kBlack);
            return;
        case kPreview: {
            port.FillRect(rect, vel::kLightGrey);
            // Built anew at each drawing, so the preview follows the current settings; Start gives
            // the printout its printer before anything is drawn.
            printable_ = CalendarPrintout::ForFormat(document_.Events(), DocumentName(document_),
                                                     settings_);
            printable_->Start(vel::ThePrinter());
            printable_->DrawPreview(port, vel::InsetRect(rect, 2, 2));
            return;
        }
        default:
            return;
    }
}

bool PrintCalendarDialog::ItemEvent(const vel::HostEvent& event) {
    const vel::Rect grid = ItemRect(kPickerGrid);
    // Tested before the general press below, which would return false for a point outside the
    // grid.
    if (event.kind == vel::HostEvent::Kind::kPress && ItemRect(kPreview).Contains(event.where) &&
        event.clicks >= 2) {
        // The whole pages, as the printer would print them.
        ReadField(Focus(), true);
        printable_ = CalendarPrintout::ForFormat(document_.Events(), DocumentName(document_), settings_);
        vel::HostPrintJob(vel::ThePrinter(), DocumentName(document_)).Preview(*printable_);
        return true;
    }
    if (event.kind == vel::HostEvent::Kind::kPress) {
        // A press outside the fields first takes what was typed.
        ReadField(Focus(), true);
        if (!grid.Contains(event.where)) {
            return false;
        }
        const int cell = picker_->HitTest(event.where);
        // A press in the grid but not on a date, such as on the weekday row, is used up without
        // starting a drag.
        if (cell < 0) {
            return true;
        }
        // With Shift the selection grows from the cell of the last plain press; before any such
        // press, Shift has no effect.
        const bool extend = (event.modifiers & vel::HostEvent::kShift) != 0 && anchor_ >= 0;
        if (!extend) {
            anchor_ = cell;
        }
        tracking_ = true;
        picker_->SelectCells(std::min(anchor_, cell), std::max(anchor_, cell));
        Invalidate(kPickerGrid);
        return true;
    }
    if (!tracking_) {
        return false;
    }
    const int cell = picker_->HitTest(event.where);
    // Off the dates the drag keeps its last selection.
    if (cell >= 0) {
        picker_->SelectCells(std::min(anchor_, cell), std::max(anchor_, cell));
        Invalidate(kPickerGrid);
    }
    if (event.kind == vel::HostEvent::Kind::kRelease) {
        tracking_ = false;
        vel::TimeValue from = 0, to = 0;
        picker_->GetRange(from, to);
        // The settings and fields follow at the release, not during the drag. The picker's range
        // is already snapped, so it can be wider than the cells dragged over.
        if (from != settings_.from || to != settings_.to) {
            settings_.from = from;
            settings_.to = to;
            WriteFields();
        }
    }
    return true;
}

}  // namespace cal
