#pragma once

#include "views/ToDoListView.h"

namespace tasks {

// The list of the Archive window: archived items, read-only, in four columns whose
// places follow the header's captions and squeeze for a narrow window.
class ArchiveListView : public ToDoListView {
public:
    ArchiveListView(vel::HostView& view, vel::Rect frame, ToDoDocument& document,
                    const int16_t& sortCommand);

    void LayOutColumns(int right, const vel::HostFont& headerFont) override;

protected:
    std::unique_ptr<vel::HostListEntry> MakeRow(vel::RecordPtr record) override;
    // A click below the rows clears the current row.
    bool PressOutside(const vel::HostEvent& event) override;
};

}  // namespace tasks
