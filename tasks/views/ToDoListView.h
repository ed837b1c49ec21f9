#pragma once

#include <cstdint>
#include <memory>

#include <velcore/HostFont.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostListBox.h>
#include <velcore/HostLook.h>

#include "views/StatusHold.h"

namespace vel {
class HostPopupMenu;
}

namespace tasks {

class ToDoDocument;
class ToDoRow;

// The list of a to-do window: one row per item of its kind, in the order the list
// was built in (the store's current index) until the user sorts again; a row
// inserted by the user (a new item, a drop) takes its place by its order field, and
// every row's order then follows its place. In the To-Do list every column of a row
// is live (ToDoRow); the Archive list derives from it.
class ToDoListView : public vel::HostListBox {
public:
    // Column positions from the list's left edge.
    struct Columns {
        int c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    };

    ToDoListView(vel::HostView& view, vel::Rect frame, ToDoDocument& document, int16_t kind,
                 const int16_t& sortCommand, const int16_t* showDueDate);
    ~ToDoListView() override;

    ToDoDocument& Document() const { return document_; }
    int16_t Kind() const { return kind_; }
    bool ShowsDueDate() const { return showDueDate_ != nullptr && *showDueDate_ != 0; }
    const vel::HostFont& RowFont() const { return font_; }
    const vel::HostLook::Style& RowStyle() const { return style_; }
    const Columns& ColumnsAt() const { return columns_; }
    // The columns for a header of that width in the header font (the header shares
    // them).
    virtual void LayOutColumns(int right, const vel::HostFont& headerFont);

    // Replaces the rows with the records, in their order.
    void Fill(const vel::RecordList& records);
    // The current row, as a to-do row.
    ToDoRow* CurrentRow() const;
    // Selects the record's row and scrolls it into view; false when it has none.
    bool Reveal(const vel::RecordPtr& record);
    // Sorts the rows by the window's sort command: its three criteria, then order.
    void Resort();
    // A row for record at position, then every row's order follows its place.
    ToDoRow& InsertItem(const vel::RecordPtr& record, size_t position);
    // Menu 1100 item 1: a new item at the end of the list, its text open for editing.
    void NewItem();
    // Sets the priority of the current row (the header's buttons).
    void SetCurrentPriority(int16_t priority);

    // The popups of the priority and status columns for a row, at a point of the
    // window; the status column's with its click-and-hold rule.
    void ChoosePriority(ToDoRow& row);
    void PressStatus(ToDoRow& row);

    bool Accepts(const vel::HostRecord& record) const override;
    int Compare(const vel::HostListEntry& a, const vel::HostListEntry& b) const override;
    bool Release(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    bool DragOver(const vel::HostEvent& event) override;
    bool Drop(const vel::HostEvent& event) override;
    void RecordMovedAway(const vel::RecordPtr& record) override;
    vel::CursorKind CursorAt(vel::Point point) const override;

protected:
    virtual std::unique_ptr<vel::HostListEntry> MakeRow(vel::RecordPtr record);
    void SetColumns(const Columns& columns);
    bool PressOutside(const vel::HostEvent& event) override;
    // Every row whose record's order differs from its place takes its place as its
    // order, in one transaction.
    void Renumber();

private:
    void SetStatus(const vel::RecordPtr& record, int16_t status);
    void RunStatusMenu(const vel::RecordPtr& record);

    ToDoDocument& document_;
    int16_t kind_;
    const int16_t& sortCommand_;
    const int16_t* showDueDate_;
    vel::HostFont font_;
    vel::HostLook::Style style_;
    Columns columns_;
    bool resorting_ = false;
    vel::HostPopupMenu* priorityPopup_ = nullptr;
    vel::HostPopupMenu* statusPopup_ = nullptr;
    StatusHold hold_;
};

}  // namespace tasks
