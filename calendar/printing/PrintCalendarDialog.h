#pragma once

#include <memory>
#include <string>

#include <velcore/HostLayoutDialog.h>
#include <velcore/TimeValue.h>

#include "printing/CalendarPrintout.h"
#include "printing/PrintSettings.h"
#include "printing/RangePicker.h"

namespace vel {
class HostTimer;
class HostView;
}  // namespace vel

namespace cal {

class CalendarDocument;

// File > Print of a calendar: the format, the paper size, the range (typed into
// From and To or picked in the small calendar), the cutting guides and the look's
// typefaces; Print checks the choices, prints the pages through the host's print job
// and keeps the size and the guides for the next time.
class PrintCalendarDialog : public vel::HostLayoutDialog {
public:
    // Layout 3005, by position.
    enum Item : int {
        kPrintButton = 1,
        kCancelButton = 2,
        kSetupButton = 3,
        kFormatPopup = 5,
        kSizePopup = 7,
        kPickerTitle = 8,
        kPickerGrid = 9,
        kPreview = 10,
        kFromField = 12,
        kToField = 14,
        kGuidesBox = 16,
        kLookBox = 17,
        kPreviousArrow = 18,
        kNextArrow = 19,
    };

    PrintCalendarDialog(CalendarDocument& document, PrintFormat format, vel::TimeValue date);
    ~PrintCalendarDialog() override;

    // The document's Print command: the format and date from the window in front
    // (null: none), the dialog run to its end.
    static void Run(CalendarDocument& document, const vel::HostView* active);

    const PrintSettings& Settings() const { return settings_; }
    const RangePicker& Picker() const { return *picker_; }

protected:
    void Opened() override;
    void ControlPressed(int number) override;
    void ControlChanged(int number) override;
    void FocusChanged(int from, int to) override;
    void DrawItem(vel::HostPort& port, int number, vel::Rect rect) override;
    bool ItemEvent(const vel::HostEvent& event) override;

private:
    void MakePicker();
    void UpdateEnabling();
    // Reads the field number (From or To) into the range; a commit also snaps the
    // range to the picker's unit and writes both fields again.
    void ReadField(int number, bool commit);
    void WriteFields();
    void ShowRange();
    void Print();
    bool Refuse(int index, int field);

    CalendarDocument& document_;
    vel::TimeValue startDate_;
    PrintSettings settings_;
    std::unique_ptr<RangePicker> picker_;
    std::unique_ptr<CalendarPrintout> printable_;
    std::unique_ptr<vel::HostTimer> fieldTimer_;
    int anchor_ = -1;
    bool tracking_ = false;
};

}  // namespace cal
