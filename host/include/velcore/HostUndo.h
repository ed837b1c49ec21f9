#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "velcore/Export.h"
#include "velcore/UndoableCommand.h"

namespace vel {

// The undo manager. It runs commands, keeps those done on the undo stack (the
// latest kDepth), and binds the Edit menu's Undo and Redo items (menu 300 positions 1
// and 2) with captions naming the command ("&Undo Edit Text\tCtrl+Z"); with nothing
// to undo or redo the item is unbound and shows its plain caption. Executing a new
// command forgets what could be redone.
//
// Errors raised by a command's Do or Undo pass on to the caller; the command is then
// discarded and the stacks are left as before it.
class VEL_EXPORT HostUndo {
public:
    static constexpr size_t kDepth = 100;

    HostUndo() = default;
    ~HostUndo();
    HostUndo(const HostUndo&) = delete;
    HostUndo& operator=(const HostUndo&) = delete;

    // Runs command->Do(); keeps it when it is done and undoable. Returns whether it
    // was done.
    bool Execute(std::unique_ptr<UndoableCommand> command);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo();
    void Redo();
    // Forgets every command: "the host's pending undo command is cleared".
    void Clear();
    const UndoableCommand* NextUndo() const { return undo_.empty() ? nullptr : undo_.back().get(); }
    const UndoableCommand* NextRedo() const { return redo_.empty() ? nullptr : redo_.back().get(); }

    // Binds or unbinds the two menu items to the stacks' state. Done after every
    // change; the host calls it once its Edit menu is installed.
    void UpdateMenu();

private:
    std::vector<std::unique_ptr<UndoableCommand>> undo_;
    std::vector<std::unique_ptr<UndoableCommand>> redo_;
};

VEL_EXPORT HostUndo& TheUndo();

}  // namespace vel
