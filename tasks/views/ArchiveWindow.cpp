/*
 * Puts the archive header and list together, adds newly archived items as rows and keeps the sort
 * command as two big-endian bytes. The settings are read inside Build, before the list is first
 * filled.
 */
#include "views/ArchiveWindow.h"

#include <velcore/ByteOrder.h>

#include "core/ToDoDocument.h"
#include "core/ToDoIds.h"
#include "views/ArchiveHeader.h"
#include "views/ArchiveListView.h"
#include "views/ArchiveRow.h"

namespace tasks {

ArchiveWindow::ArchiveWindow(ToDoDocument& document, vel::Rect savedFrame)
    : ItemListWindow(document, kArchiveWindow, savedFrame) {
    // The list comes first because the header keeps a reference to it.
    auto& list = MakePane<ArchiveListView>(ClientRect(), document, sortCommand_);
    auto& header = MakePane<ArchiveHeader>(list);
    Build(header, list);
}

void ArchiveWindow::ItemsArrived(const vel::RecordList& records) {
    ToDoListView& list = List();
    for (const vel::RecordPtr& record : records) {
        // Skips records that already have a row, so none is shown twice.
        if (list.FindRecord(*record) == nullptr) {
            list.Append(std::make_unique<ArchiveRow>(record));
        }
    }
}

void ArchiveWindow::ReadSettings(std::string_view bytes) {
    if (bytes.size() < 2) {
        return;
    }
    const int16_t command = int16_t(vel::LoadBE16(reinterpret_cast<const uint8_t*>(bytes.data())));
    // A stored value outside the sort commands leaves the default in place.
    if (command >= kSortByPriority && command <= kSortByDue) {
        sortCommand_ = command;
    }
}

std::string ArchiveWindow::Settings() const {
    std::string bytes(2, '\0');
    vel::StoreBE16(reinterpret_cast<uint8_t*>(bytes.data()), uint16_t(sortCommand_));
    return bytes;
}

}  // namespace tasks
