#pragma once

#include <velcore/HostRecord.h>
#include <velcore/UndoableCommand.h>

#include "core/BannerShape.h"

namespace cal {

// A banner dragged by its move handle or stretched by its resize handle, run through
// TheUndo().Execute: Do (and redo) gives the banner its new start, duration and
// placement and commits it; undo gives it the old ones back.
class MoveBannerCommand : public vel::UndoableCommand {
public:
    MoveBannerCommand(vel::RecordPtr banner, BannerShape before, BannerShape after,
                      std::string name);

    void Do() override;
    void Undo() override;

    const vel::RecordPtr& Banner() const { return banner_; }

private:
    void Store(const BannerShape& shape);

    vel::RecordPtr banner_;
    BannerShape before_;
    BannerShape after_;
};

}  // namespace cal
