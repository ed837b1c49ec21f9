#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostListEntry.h"
#include "velcore/HostViewPane.h"
#include "velcore/RecordWatcher.h"

namespace vel {

// A scrolling list of lines of equal height, kept in the order of Compare. At most one
// line is selected. The list watches the records of its lines and passes the host's
// change notices on to them (HostListEntry::RecordChanged).
//
// Events: a press on a line selects it and goes to the line (a double press to
// DoublePress); a press below the lines goes to PressOutside. Keys go to ListKey
// first (the host's own keys: arrows and Home/End move the selection) and then to the
// selected line.
class VEL_EXPORT HostListBox : public HostViewPane, public RecordWatcher {
public:
    HostListBox(HostView& view, Rect frame, bool scrolls);
    ~HostListBox() override;

    // ---- Order ----
    // -1 puts a first, 1 b first, 0 keeps the order they were added in. The default
    // keeps every line where it was put.
    virtual int Compare(const HostListEntry& a, const HostListEntry& b) const;
    // Adopts entry at its place by Compare, after the lines that compare equal.
    // While filling, it goes at the end and the list sorts once in EndFill.
    HostListEntry& InsertSorted(std::unique_ptr<HostListEntry> entry);
    HostListEntry& Append(std::unique_ptr<HostListEntry> entry);
    HostListEntry& InsertAt(size_t index, std::unique_ptr<HostListEntry> entry);
    // Takes the line out at once (and out of the selection); it is destroyed once the
    // current event or notice has been handled.
    void Remove(HostListEntry& entry);
    void Clear();
    // Sorts again, stably (after the owner changed what Compare looks at).
    void Sort();
    void BeginFill();
    void EndFill();
    bool IsFilling() const { return filling_ > 0; }

    size_t Count() const { return entries_.size(); }
    HostListEntry* At(size_t index) const;
    // -1 when the entry is not a line of this list.
    int IndexOf(const HostListEntry& entry) const;
    // The first line showing the record, or null.
    HostListEntry* FindRecord(const HostRecord& record) const;
    // Whether the record belongs in this list; a changed record that no longer does
    // loses its lines. The default accepts every record.
    virtual bool Accepts(const HostRecord& record) const;

    // ---- Geometry ----
    int16_t RowHeight() const { return rowHeight_; }
    void SetRowHeight(int16_t height);
    // Space between the frame and the lines.
    struct Margins {
        int16_t left = 0, top = 0, right = 0, bottom = 0;
    };
    void SetMargins(Margins margins);
    Margins GetMargins() const { return margins_; }
    // The area the lines take: the frame less the margins.
    Rect LinesArea() const;
    // The place of line index, scrolling included (it may lie outside the frame).
    Rect LineRect(size_t index) const;
    // The line under point; -1 when none.
    int LineAt(Point point) const;
    // The line position of point: the 0-based row it lies in, counted from the first
    // line, at most Count() (a point below the lines is the position after the last).
    int LinePositionOf(Point point) const;

    // ---- Scrolling ----
    bool Scrolls() const { return scrolls_; }
    int ScrollOffset() const { return scroll_; }
    // Clamped to what the lines need.
    void ScrollTo(int offset);
    void ScrollIntoView(const HostListEntry& entry);

    // ---- Selection ----
    HostListEntry* Selected() const { return selected_; }
    // Selects entry (null clears the selection); the previous line is deselected and
    // both redrawn. A line being edited that loses the selection commits its edit.
    void Select(HostListEntry* entry);

    // ---- Pane ----
    void Draw(HostPort& port, Rect area) override;
    bool Press(const HostEvent& event) override;
    bool Key(const HostEvent& event) override;
    bool AcceptsFocus() const override { return true; }

    void RecordChanged(HostRecord& record, RecordChange change) override;

protected:
    // The host's own keys; true when used. Up and Down move the selection by a line,
    // Home and End to the first and last line.
    virtual bool ListKey(const HostEvent& event);
    // A press inside the frame but on no line. Unused by default.
    virtual bool PressOutside(const HostEvent& event);
    // Draws the background below the lines: the look's list colour.
    virtual void DrawBackground(HostPort& port, Rect area);
    void FrameChanged(Rect oldFrame) override;

private:
    friend class HostListEntry;

    void Adopt(HostListEntry& entry);
    void Layout();
    size_t SortedPlace(const HostListEntry& entry) const;
    // Moves a changed line to its place by Compare when it is out of order.
    void Reposition(HostListEntry& entry);
    void Watch(const RecordPtr& record);
    void Unwatch(const RecordPtr& record);

    std::vector<std::unique_ptr<HostListEntry>> entries_;
    HostListEntry* selected_ = nullptr;
    int16_t rowHeight_ = 15;
    Margins margins_;
    bool scrolls_;
    int scroll_ = 0;
    int filling_ = 0;
};

}  // namespace vel
