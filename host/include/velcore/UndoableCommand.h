#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "velcore/Export.h"

namespace vel {

// An edit the user can undo, run by the host's undo manager (TheUndo().Execute).
// Do runs once; afterwards Undo and Redo alternate. A command that finds it must not
// go ahead (the user cancelled a question) calls SetNotDone in Do: it then changed
// nothing and the manager discards it. A command that is not undoable at all (a
// copy, a drag) says so and is discarded after Do.
class VEL_EXPORT UndoableCommand {
public:
    explicit UndoableCommand(std::string name = {}) : name_(std::move(name)) {}
    virtual ~UndoableCommand();
    UndoableCommand(const UndoableCommand&) = delete;
    UndoableCommand& operator=(const UndoableCommand&) = delete;

    virtual void Do() = 0;
    virtual void Undo() = 0;
    // The default does Do again.
    virtual void Redo();
    virtual bool IsUndoable() const { return true; }

    // What the Edit menu shows: "Undo <name>".
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    bool IsDone() const { return done_; }

protected:
    void SetNotDone() { done_ = false; }

private:
    friend class HostUndo;
    std::string name_;
    bool done_ = false;
};

}  // namespace vel
