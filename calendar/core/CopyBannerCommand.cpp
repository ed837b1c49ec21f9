/*
 * Makes a dragged copy of a banner as an undoable step. Do clones the original's data, lays the
 * new shape over it and commits it; Undo and Redo then delete and commit that same record object.
 */
#include "core/CopyBannerCommand.h"

#include <utility>

#include <velcore/HostDatabaseFile.h>

#include "core/CommandSupport.h"

namespace cal {

CopyBannerCommand::CopyBannerCommand(vel::RecordPtr original, BannerShape shape)
    : vel::UndoableCommand("Copy Banner"), original_(std::move(original)), shape_(shape) {}

void CopyBannerCommand::Do() {
    vel::HostDatabaseFile* store = original_->Store();
    if (store == nullptr) {
        vel::RaiseError(vel::kErrNotOpen, nullptr, "the banner's calendar is closed");
    }
    vel::RecordPtr copy = store->NewRecord(vel::HostDatabaseFile::CloneRecordData(*original_));
    EventAccessor fields(copy);
    shape_.StoreInto(fields);
    CommitEvent(copy);
    // Set last, so copy_ stays null when an error is raised before the commit is done.
    copy_ = std::move(copy);
}

void CopyBannerCommand::Undo() {
    if (vel::HostDatabaseFile* store = copy_->Store()) {
        store->DeleteRecord(*copy_);
    }
}

void CopyBannerCommand::Redo() {
    CommitEvent(copy_);
}

}  // namespace cal
