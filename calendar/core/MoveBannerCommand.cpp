/*
 * Writes one of two complete banner shapes and commits the record. Since neither direction
 * computes a difference, repeated undo and redo land on exactly the same two states.
 */
#include "core/MoveBannerCommand.h"

#include <utility>

#include "core/CommandSupport.h"

namespace cal {

MoveBannerCommand::MoveBannerCommand(vel::RecordPtr banner, BannerShape before, BannerShape after,
                                     std::string name)
    : vel::UndoableCommand(std::move(name)),
      banner_(std::move(banner)),
      before_(before),
      after_(after) {}

void MoveBannerCommand::Do() {
    Store(after_);
}

void MoveBannerCommand::Undo() {
    Store(before_);
}

void MoveBannerCommand::Store(const BannerShape& shape) {
    EventAccessor fields(banner_);
    shape.StoreInto(fields);
    CommitEvent(banner_);
}

}  // namespace cal
