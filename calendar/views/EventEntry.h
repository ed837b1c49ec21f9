#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <velcore/Geometry.h>
#include <velcore/HostEvent.h>
#include <velcore/HostListEntry.h>
#include <velcore/TimeValue.h>

#include "core/LineOrder.h"

namespace cal {

class DayCell;

// One line of a day cell for a one-time or repeating event: its alarm and link marks
// in the icon column, then its time range and text. A press on the icons selects the
// line and drags it; a press on the text, or a key typed while it is selected, edits
// the text in place. For a repeating event the line stands for the occurrence on
// its cell's date.
class EventEntry : public vel::HostListEntry {
public:
    // The icon column: presses left of it are the icons'; the text starts there.
    static constexpr int kIconColumn = 14;
    // Where the edit field starts, and its least width.
    static constexpr int kEditLeft = 11;
    static constexpr int kMinEditWidth = 80;
    // The most a line shows of its time and text, in bytes.
    static constexpr size_t kMaxShown = 255;

    // cellDate: the midnight of the cell that will hold the line.
    EventEntry(vel::RecordPtr record, vel::TimeValue cellDate);

    // The cell that holds the line; null while it is in none.
    DayCell* Cell() const;

    // The occurrence shown, refreshed from the record whenever it changes: a
    // repeating event's occurrence on the cell's date, another event's own start.
    vel::TimeValue OccurrenceDate() const { return occurrenceDate_; }
    vel::TimeValue OccurrenceStart() const { return occurrenceStart_; }
    vel::TimeValue Duration() const { return duration_; }
    bool ShowsTime() const { return showsTime_; }

    // What the line's place in its cell's order is taken from, as of the last refresh.
    const LineOrder::Key& OrderKey() const { return order_; }

    // What the line reads: the time range (with the end when the cell shows end
    // times) and the text, or "Private" while the event is masked.
    std::string Text() const { return Text(true); }
    // The same without the end time, when withEnd is false.
    std::string Text(bool withEnd) const;
    // A line typed into a cell that has taken no text and no time yet.
    bool IsFresh() const;

    void Draw(vel::HostPort& port, vel::Rect frame) override;
    // 1 for the icon column, 2 for the text.
    int HitPart(vel::Point point) const override;
    bool Press(const vel::HostEvent& event) override;
    bool DoublePress(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    void SetSelected(bool selected) override;
    void Refresh() override;

    // Opens the edit field over the line with its time and text, and passes on the
    // key or the press that began the edit.
    void BeginEdit(const vel::HostEvent* key, std::optional<vel::Point> at);
    // Deletes the event: undoably, except a fresh line, which simply goes.
    void Delete();

protected:
    void EditCommitted(std::string_view text) override;
    void EditCancelled() override;

private:
    void Reload();
    void DrawIcons(vel::HostPort& port, vel::Rect frame, bool masked) const;
    // Takes the fresh line and its unsaved record away.
    void Discard();

    vel::TimeValue cellDate_;
    vel::TimeValue occurrenceDate_ = 0;
    vel::TimeValue occurrenceStart_ = 0;
    vel::TimeValue duration_ = 0;
    bool showsTime_ = false;
    // The order key, its text a copy in the line (the record's may change under it).
    LineOrder::Key order_;
    std::string orderText_;
    // The text the edit began with: an edit that leaves it unchanged changes nothing.
    std::string editedFrom_;
};

}  // namespace cal
