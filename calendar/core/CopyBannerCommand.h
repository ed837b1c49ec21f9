#pragma once

#include <velcore/HostRecord.h>
#include <velcore/UndoableCommand.h>

#include "core/BannerShape.h"

namespace cal {

// A banner copied by dragging, run through TheUndo().Execute: Do makes a new banner in
// the original's store from a detached copy of its contents (its text, colour and
// flags), with the shape of the drop, and commits it; undo deletes the copy and redo
// brings it back under its id.
class CopyBannerCommand : public vel::UndoableCommand {
public:
    CopyBannerCommand(vel::RecordPtr original, BannerShape shape);

    void Do() override;
    void Undo() override;
    void Redo() override;

    // The copy; null before Do.
    const vel::RecordPtr& Copy() const { return copy_; }

private:
    vel::RecordPtr original_;
    BannerShape shape_;
    vel::RecordPtr copy_;
};

}  // namespace cal
