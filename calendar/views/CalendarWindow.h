#pragma once

#include <optional>
#include <string>

#include <velcore/Geometry.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostListEntry.h>
#include <velcore/HostMenus.h>
#include <velcore/HostView.h>
#include <velcore/RecordData.h>
#include <velcore/TimeValue.h>

namespace cal {

class CalendarBody;
class CalendarDocument;
class DayCell;
class ViewHeader;

// A window of a calendar document that shows dates: the month, week, day and
// mini-month windows. It binds the calendar's menu while it is active, carries the
// commands on the selected event (new, edit, privacy, alarm), names itself, draws
// the drop feedback while something is dragged over it, and hears of the records
// its document commits. The views give it their header and body; a window without
// them (the week and mini-month windows for now) only remembers its date.
class CalendarWindow : public vel::HostView {
public:
    CalendarWindow(CalendarDocument& document, uint16_t windowId, vel::Rect savedFrame,
                   vel::TimeValue date);
    ~CalendarWindow() override;

    CalendarDocument& Calendar() const;
    // The view date: the first of the month shown, the week start, the day shown.
    vel::TimeValue Date() const { return date_; }
    virtual void SetDate(vel::TimeValue date) { date_ = date; }

    ViewHeader* Heading() const { return heading_; }
    CalendarBody* Days() const { return days_; }

    // ---- The selection ----
    struct Selection {
        DayCell* cell = nullptr;
        vel::HostListEntry* line = nullptr;  // null when the cell has none selected
        vel::RecordPtr event;
        vel::TimeValue occurrenceDate = 0;
        vel::TimeValue occurrenceStart = 0;
        bool banner = false;
    };
    Selection Selected() const;
    // A line of cell was selected: the body's selection moves to that cell.
    void CellChosen(DayCell& cell);
    // The selection changed: the menu items that depend on it follow.
    void SelectionChanged();

    // ---- Commands ----
    // Calendar menu item 1: an event on the selected cell's date, or today.
    void NewEvent();
    // Item 2: the selected line's event.
    void EditSelected();
    // The Event Window on an event's occurrence, for a double press at a point of this
    // window on its icons; masked events are refused.
    void EditEvent(const vel::RecordPtr& event, vel::TimeValue occurrenceDate, vel::Point at);
    // Item 9 on the selected event.
    void TogglePrivacyFlag();
    // The header's bell.
    void ToggleAlarm();
    // The day view of date, at a point of this window (5 pixels left and up of it).
    void OpenDayView(vel::TimeValue date, vel::Point at);

    // ---- Drop feedback ----
    void ShowDropFeedback(vel::Rect box);
    void HideDropFeedback();
    bool DraggingOver() const { return draggingOver_; }
    vel::Rect DropBox() const { return dropBox_; }

    // ---- Dates ----
    // The view's dates changed: the title and body are made again, at once while the
    // window shows, otherwise when it is next activated.
    void MarkForRebuild();

    // The keys that move through the dates: the arrows move the selected date (as
    // far as DayStep says), Page Up and Page Down step the view, Home goes to today.
    // False for any other key.
    bool DateKey(const vel::HostEvent& event);
    // Shows the date and selects its cell.
    void GoToDate(vel::TimeValue date);
    bool NeedsRebuild() const { return needsRebuild_; }

    // ---- Host notices ----
    void Activated() override;
    void Deactivated() override;
    void CameToFront(FrontNotice notice) override;
    bool EndEdit() override;
    void Refresh() override;
    void RecordChanged(vel::HostRecord& record, vel::RecordChange change) override;
    std::string WindowName(bool fileForm) const override;

    // The steps of the document's reload, in this order: let go of the records shown,
    // show the store's records again, lay the window out in its current frame.
    virtual void DropRecords();
    virtual void RebuildBody();
    virtual void Relayout() { Resized(); }

    // The record the window shows selected; 0 for none.
    virtual void SelectRecord(vel::RecordId id);
    vel::RecordId SelectedRecord() const;

protected:
    // The view's header and body (a pane of this window that is also its
    // CalendarBody); the window watches the document's records from then on.
    void SetParts(ViewHeader& heading, CalendarBody& days, vel::HostViewPane& daysPane);
    void SetViewDate(vel::TimeValue date) { date_ = date; }
    // The title after a change of dates; the views set theirs.
    virtual void RefreshTitle() {}
    // Days an arrow key moves the selected date; 0 leaves the key to the cell.
    virtual int DayStep(uint16_t /*keyCode*/) const { return 0; }
    // The date a page (a month, a week, a day) before or after date; false when the
    // view has no pages or the date conversion refuses it.
    virtual bool PageFrom(vel::TimeValue /*date*/, int /*direction*/, vel::TimeValue& /*out*/) const {
        return false;
    }
    // Shows the span that holds the date.
    virtual void ShowSpanOf(vel::TimeValue /*date*/) {}
    // Title and body again.
    void Rebuild();
    // The date the window's name shows, and the name's format (a string id; 0 for
    // the plain name).
    virtual int NameFormat() const { return 0; }
    virtual std::string NameDate() const;
    void DrawOver(vel::HostPort& port, vel::Rect area) override;
    // Binds a menu item to a command of this window while it is active. The command
    // finds the window again by its key, so a closed window is never called.
    template <typename Window>
    void BindCommand(uint16_t menuId, int position, void (Window::*command)());

private:
    void BindMenus();
    void SaveDocument();
    // File > Print: the print dialog for this window's format and date.
    void PrintCalendar();
    void SynchronizeDocument();
    void ImportIntoDocument();
    void ExportDocument();
    void ToggleShowAllPrivate();
    void BindSelectionItems();
    void NoteCurrentDocument();
    // The Event Window of event (a new event on date when null), at a point of the
    // screen or at its template's frame.
    void RunEditor(const vel::RecordPtr& event, vel::TimeValue date, const vel::Point* position);
    void SelectShown(vel::TimeValue date);

    vel::TimeValue date_;
    vel::RecordId selected_ = 0;
    ViewHeader* heading_ = nullptr;
    CalendarBody* days_ = nullptr;
    bool needsRebuild_ = false;
    bool draggingOver_ = false;
    vel::Rect dropBox_;
};

template <typename Window>
void CalendarWindow::BindCommand(uint16_t menuId, int position, void (Window::*command)()) {
    vel::HostMenus& menus = vel::TheMenus();
    const vel::HostMenus::Menu* menu = menus.FindMenu(menuId);
    if (menu == nullptr || position > int(menu->items.size())) {
        return;
    }
    const vel::ViewKey key = Key();
    menus.BindMenuItem(
        menuId, position, this,
        [key, command](int32_t) {
            if (auto* window = dynamic_cast<Window*>(vel::TheDesktop().FindView(key))) {
                (window->*command)();
            }
        },
        WindowId());
}

}  // namespace cal
