#pragma once

#include "views/ToDoRow.h"

namespace tasks {

// One item of the Archive list, read-only: its text, priority, due date and date
// completed in four columns. Only its link and drag box at the left takes presses.
class ArchiveRow : public ToDoRow {
public:
    using ToDoRow::ToDoRow;

    void Draw(vel::HostPort& port, vel::Rect frame) override;
    int HitPart(vel::Point point) const override;
    bool Press(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
};

}  // namespace tasks
