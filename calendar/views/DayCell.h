#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <velcore/HostFont.h>
#include <velcore/HostListBox.h>
#include <velcore/HostLook.h>
#include <velcore/TimeValue.h>

#include "core/OccurrenceSpan.h"

namespace cal {

class CalendarDocument;
class CalendarWindow;

// The events of one date, one line each, in the fixed order of LineOrder: banners
// (in the cells that list them), untimed events, timed events by time. The user edits
// events here: typing into a line edits its text, Delete removes it, dragging moves
// it to another date, and typing into the cell with no line selected makes a new
// event. Every calendar view builds its dates from these cells; the views create
// them, give them their places and fonts, and fill them.
class DayCell : public vel::HostListBox {
public:
    // What lies under the lines: the list colour, nothing (the view has drawn the
    // cell's background), or the list colour ruled at every line.
    enum class Background : uint8_t { kPlain, kNone, kRuled };

    DayCell(vel::HostView& view, vel::Rect frame, CalendarDocument& document, vel::TimeValue date,
            bool listsBanners, bool scrolls, bool mayShowEndTimes);
    ~DayCell() override;

    CalendarDocument& Document() const { return document_; }
    CalendarWindow* Window() const;
    vel::TimeValue Date() const { return date_; }
    bool ListsBanners() const { return listsBanners_; }
    bool MayShowEndTimes() const { return mayShowEndTimes_; }
    // End times show here: the cell may show them and "Show End Time" is on.
    bool ShowsEndTimes() const;

    // The fonts and colours of the lines: the row height follows the font, and a cell
    // that lists banners writes them in an italic copy of it.
    void SetFonts(const vel::HostFont& entryFont, const vel::HostLook::Style& entryStyle);
    const vel::HostFont& EntryFont() const { return entryFont_; }
    const vel::HostFont& BannerFont() const { return bannerFont_; }
    const vel::HostLook::Style& EntryStyle() const { return entryStyle_; }

    // The cell's box in its view (its list lies inside it), for the drop feedback.
    vel::Rect Box() const { return box_; }
    void SetBox(vel::Rect box) { box_ = box; }
    // The date caption: a press there opens the day view, unless a line lies over
    // it. Empty for none.
    vel::Rect Caption() const { return caption_; }
    void SetCaption(vel::Rect caption);
    void SetBackground(Background background);
    // Where a line's text may go: from its icon column to its right edge.
    vel::Rect TextBox(vel::Rect lineFrame, int textLeft) const;

    // ---- Filling ----
    // The events of one kind that may show on the dates from..to (the store's queries
    // of a run of dates) that belong on this cell's date and are not here yet, each
    // taking its place as AddLine gives it; false when none was added (or the query
    // failed).
    bool AddEventsOfKind(int16_t kind, vel::TimeValue from, vel::TimeValue to);
    // A line for each record; OfferRecords keeps only those the cell accepts.
    void AddRecords(const vel::RecordList& records);
    void OfferRecords(const vel::RecordList& records);
    // Replaces the lines with those of an OccurrenceSpan date, sorted once.
    void Fill(const std::vector<Occurrence>& lines);
    // A cell that does not scroll can only show the lines its height holds: the events
    // beyond them are kept as records, in their order, and take a line as soon as one
    // is free (when a line goes, or the cell grows). 0 (the default) keeps a line for
    // every event.
    void SetLineLimit(size_t limit);
    size_t LineLimit() const { return lineLimit_; }
    // The limit that fits the cell's height now: its whole rows, at least one.
    size_t RowsThatFit() const;
    // The events of the date beyond the lines shown, in their order. When there are
    // any, the last row of the limit shows the mark "+N more" in place of a line,
    // and a press on it opens the day.
    const vel::RecordList& Unshown() const { return unshown_; }
    // Where the mark is; empty while every event has its line.
    vel::Rect MoreMark() const;
    std::string MoreText() const;
    // Whether the cell has the record, with a line or without.
    bool Holds(const vel::HostRecord& record) const;
    // A record of the calendar changed that the cell keeps without a line: it takes
    // its place again, or goes when it no longer belongs here.
    void UnshownChanged(const vel::HostRecord& record, vel::RecordChange change);
    // The line of the record, added in its place when the cell has none; null when
    // the record is one the cell's height has no line for.
    vel::HostListEntry* AddLine(const vel::RecordPtr& record);
    // The same, but the line is shown whatever the order says (a line after it gives
    // way): the line just dropped or pasted, which is selected.
    vel::HostListEntry& ShowLine(const vel::RecordPtr& record);
    // A BannerEntry for a banner, an EventEntry for the other kinds.
    std::unique_ptr<vel::HostListEntry> CreateLine(vel::RecordPtr record) const;

    // Whether the record belongs on this date of this cell's calendar.
    bool Accepts(const vel::HostRecord& record) const override;
    int Compare(const vel::HostListEntry& a, const vel::HostListEntry& b) const override;

    // Opens the day view of the cell's date at a point of its window (the press).
    void OpenDayView(vel::Point at) const;
    // Makes a new one-time event on the date and begins editing it with key.
    bool TypeNewEvent(const vel::HostEvent& key);

    // ---- Pane ----
    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    bool DragOver(const vel::HostEvent& event) override;
    void DragLeave() override;
    bool Drop(const vel::HostEvent& event) override;
    bool CanEdit(EditCommand command) const override;
    void DoEdit(EditCommand command) override;
    void RecordChanged(vel::HostRecord& record, vel::RecordChange change) override;

    // The line selection changed (the lines tell it).
    void LineSelectionChanged(vel::HostListEntry& line, bool selected);

protected:
    bool PressOutside(const vel::HostEvent& event) override;
    // The view's keys through the dates come before the list's own.
    bool ListKey(const vel::HostEvent& event) override;
    void DrawBackground(vel::HostPort& port, vel::Rect area) override;

private:
    // The event the record becomes on this date when it is dropped or pasted as a
    // copy: a calendar event keeps its time of day, an item of another kind gives
    // its text (and a leading time). Committed; null when nothing could be made.
    vel::RecordPtr MakeEventFrom(const vel::RecordPtr& item, uint32_t creationLine);
    // A move of one of this calendar's events to this date, from the date the
    // dragged line showed.
    void MoveHere(const vel::RecordPtr& event, vel::TimeValue fromDate);
    bool IsOwnEvent(const vel::HostRecord& record) const;
    // The selected line when it is an event's (not a banner's) whose text shows.
    vel::HostListEntry* EditableSelection() const;
    void Paste();
    uint32_t CreationLine() const;
    // Keeps the lines within the limit: the last lines give way to the records kept
    // unshown (never the selected line or one being edited), and free lines take the
    // first of them.
    void Balance(const vel::HostListEntry* keep = nullptr);
    // How many lines the limit leaves for total events: all of them when they fit,
    // otherwise one fewer, for the mark. 0 is no limit.
    size_t LinesFor(size_t total) const;

    CalendarDocument& document_;
    vel::TimeValue date_;
    bool listsBanners_;
    bool mayShowEndTimes_;
    vel::HostFont entryFont_;
    vel::HostFont bannerFont_;
    vel::HostLook::Style entryStyle_;
    vel::Rect box_;
    vel::Rect caption_;
    Background background_ = Background::kPlain;
    // Where the last press in the cell was: the line at which typing begins.
    vel::Point lastPress_{};
    bool pressed_ = false;
    size_t lineLimit_ = 0;
    vel::RecordList unshown_;
};

}  // namespace cal
