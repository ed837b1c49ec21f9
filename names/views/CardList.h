#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <velcore/HostRecord.h>
#include <velcore/HostViewPane.h>

namespace vel {
class HostEditField;
}

namespace names {

class AddressBookDocument;

// The rows of the list window, one card a row: a check box and the texts of the
// visible columns, cut at the columns' widths. It holds the cards' ids only and reads
// the cards of the rows it draws, so that a long address book costs what shows.
//
// A press on the check box toggles the card's mark; a press selects a row, and a
// press on the selected row's cell edits that field in place (Tab and Shift+Tab go
// through the visible columns, Escape leaves the card as it was); a double press opens
// the card; Delete removes it (Edit > Undo brings it back); a drag takes it elsewhere.
class CardList : public vel::HostViewPane {
public:
    static constexpr int16_t kRowHeight = 17;
    static constexpr int16_t kCheckWidth = 18;

    CardList(vel::HostView& view, vel::Rect frame, AddressBookDocument& document);

    void SetRows(std::vector<vel::RecordId> rows);
    const std::vector<vel::RecordId>& Rows() const { return rows_; }
    size_t Count() const { return rows_.size(); }
    // The row of a card; -1 when it is not listed.
    int RowOf(vel::RecordId id) const;
    vel::RecordPtr CardAt(size_t row) const;

    int Selected() const { return selected_; }
    void Select(int row);
    // Scrolls so that row is the first shown (as far as the rows reach).
    void ShowFirst(int row);
    void ScrollIntoView(int row);
    int FirstShown() const { return first_; }
    int VisibleRows() const;

    // Ends an edit in progress, storing it (or not).
    void EndEdit(bool commit);
    bool IsEditing() const { return editor_ != nullptr; }
    // Opens the in-place editor on column (0-based, visible) of the selected row.
    void EditColumn(int column);

    // Told of what the rows cannot do themselves.
    std::function<void(const vel::RecordPtr&)> onOpenCard;
    std::function<void(uint32_t character)> onTyped;
    std::function<bool(const vel::HostEvent&)> onDrop;
    // After the selection or a column's width changed.
    std::function<void()> onSelect;
    std::function<void()> onColumnsChanged;

    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool Release(const vel::HostEvent& event) override;
    bool PointerMoved(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    bool DragOver(const vel::HostEvent& event) override;
    bool Drop(const vel::HostEvent& event) override;
    bool AcceptsFocus() const override { return true; }
    vel::CursorKind CursorAt(vel::Point point) const override;
    void RecordMovedAway(const vel::RecordPtr& record) override;

private:
    int RowAt(vel::Point point) const;
    int ColumnAt(int16_t x) const;
    // Left and right of visible column (0-based) in window coordinates.
    std::pair<int16_t, int16_t> ColumnEdges(int column) const;
    vel::Rect RowRect(int row) const;
    void ToggleChecked(const vel::RecordPtr& card);
    // The visible column whose right boundary lies under x (within two pixels); -1.
    int BoundaryAt(int16_t x) const;

    AddressBookDocument& document_;
    std::vector<vel::RecordId> rows_;
    int selected_ = -1;
    int first_ = 0;
    vel::HostEditField* editor_ = nullptr;
    vel::RecordPtr edited_;
    int editColumn_ = -1;
    // A press on a row that may become a drag.
    int pressedRow_ = -1;
    int pendingEdit_ = -1;
    // The column whose right boundary is being dragged; -1 when none.
    int sizing_ = -1;
    vel::Point pressedAt_;
};

}  // namespace names
