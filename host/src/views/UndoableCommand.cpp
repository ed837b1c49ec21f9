/*
 * Redoes a command by running its Do again.
 */
#include "velcore/UndoableCommand.h"

namespace vel {

UndoableCommand::~UndoableCommand() = default;

void UndoableCommand::Redo() {
    Do();
}

}  // namespace vel
