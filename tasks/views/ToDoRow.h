#pragma once

#include <cstdint>
#include <string_view>

#include <velcore/HostListEntry.h>
#include <velcore/TimeValue.h>

namespace tasks {

class ToDoListView;

// One item of the To-Do list: its priority mark, status glyph, link and drag box,
// text and due date, each a live area. The text and the due date are edited in place.
class ToDoRow : public vel::HostListEntry {
public:
    enum Area : int { kNone = 0, kDragBox = 1, kPriority = 2, kStatus = 3, kText = 4, kDue = 5 };
    enum class Field : uint8_t { kText, kDueDate };

    explicit ToDoRow(vel::RecordPtr record);

    ToDoListView* ListView() const;
    vel::TimeValue DueDate() const { return due_; }

    void Draw(vel::HostPort& port, vel::Rect frame) override;
    int HitPart(vel::Point point) const override;
    bool Press(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    void Refresh() override;

    // Opens the edit field of the text or of the due date.
    void BeginEdit(Field field);
    bool EditsField(Field field) const { return IsEditing() && field_ == field; }

protected:
    void EditCommitted(std::string_view text) override;
    void EditCancelled() override;
    // Deletes the item: undoably, unless it holds nothing (a new item left empty).
    void Delete();

private:
    void CommitText(std::string_view text);
    void CommitDueDate(std::string_view text);
    bool IsBlank() const;

    vel::TimeValue due_ = 0;
    Field field_ = Field::kText;
};

}  // namespace tasks
