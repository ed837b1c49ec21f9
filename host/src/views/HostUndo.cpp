/*
 * Keeps done commands on one stack and undone ones on another, with the edit menu's two items in
 * step. Execute runs a command and, if it can be undone, stores it and empties the redo stack;
 * Undo and Redo move the top command from one stack to the other. UpdateMenu follows these
 * changes: it names each item after the command it would act on and binds it only while there is
 * one.
 */
#include "velcore/HostUndo.h"

#include "velcore/HostMenus.h"
#include "velcore/HostResources.h"
#include "velcore/runtime/HostServices.h"

namespace vel {
namespace {

// The resource's caption with the command's name after its word: "&Undo\tCtrl+Z"
// becomes "&Undo Cut\tCtrl+Z".
std::string CaptionWithName(const std::string& caption, const UndoableCommand* command) {
    // Without a tab this is npos, and substr then takes the whole caption as the word.
    const size_t tab = caption.find('\t');
    std::string word = caption.substr(0, tab);
    const std::string accelerator = tab == std::string::npos ? std::string() : caption.substr(tab);
    // Strip a name put there before.
    const size_t blank = word.find(' ');
    // Cutting at the first blank means the menu word itself must be a single word. "&Undo Cut"
    // goes back to "&Undo" before the next name is added, so names don't pile up.
    if (blank != std::string::npos) {
        word.resize(blank);
    }
    if (command != nullptr && !command->Name().empty()) {
        word += " " + command->Name();
    }
    return word + accelerator;
}

}  // namespace

HostUndo& TheUndo() {
    return HostServices::Current().Undo();
}

HostUndo::~HostUndo() = default;

bool HostUndo::Execute(std::unique_ptr<UndoableCommand> command) {
    if (!command) {
        return false;
    }
    // Set before Do and read back after it, so a command can report that it did nothing.
    command->done_ = true;
    // An error raised in Do passes on; the command goes with the unwinding.
    command->Do();
    if (!command->IsDone() || !command->IsUndoable()) {
        // A command that did nothing or can't be undone is not kept, and both stacks stay as they
        // were.
        return command->IsDone();
    }
    undo_.push_back(std::move(command));
    // Past the depth limit the oldest command, at the front, is given up.
    if (undo_.size() > kDepth) {
        undo_.erase(undo_.begin());
    }
    // The undone commands applied to a state that this command has just changed.
    redo_.clear();
    UpdateMenu();
    return true;
}

void HostUndo::Undo() {
    if (undo_.empty()) {
        return;
    }
    // Taken off the stack before it runs, so the stack and the menu already show the next command
    // while this one works.
    std::unique_ptr<UndoableCommand> command = std::move(undo_.back());
    undo_.pop_back();
    UpdateMenu();
    command->Undo();
    command->done_ = false;
    redo_.push_back(std::move(command));
    UpdateMenu();
}

void HostUndo::Redo() {
    if (redo_.empty()) {
        return;
    }
    std::unique_ptr<UndoableCommand> command = std::move(redo_.back());
    redo_.pop_back();
    UpdateMenu();
    command->done_ = true;
    command->Redo();
    if (!command->IsDone()) {
        // A command that didn't take effect again is dropped from both stacks; the menu was
        // updated when it was taken off.
        return;
    }
    undo_.push_back(std::move(command));
    UpdateMenu();
}

void HostUndo::Clear() {
    undo_.clear();
    redo_.clear();
    UpdateMenu();
}

void HostUndo::UpdateMenu() {
    HostMenus& menus = TheMenus();
    const HostMenus::Menu* menu = menus.FindMenu(HostMenus::kEditMenu);
    // Without an edit menu that reaches as far as the redo item, there is nothing to update.
    if (menu == nullptr || menu->items.size() < size_t(hostres::kRedoItem)) {
        return;
    }
    struct Slot {
        int position;
        const UndoableCommand* command;
        void (HostUndo::*action)();
    };
    for (const Slot& slot : {Slot{hostres::kUndoItem, NextUndo(), &HostUndo::Undo},
                             Slot{hostres::kRedoItem, NextRedo(), &HostUndo::Redo}}) {
        const std::string caption = CaptionWithName(
            menus.MenuItemCaption(HostMenus::kEditMenu, slot.position), slot.command);
        // The menu is written to only when the caption really differs.
        if (caption != menus.MenuItemCaption(HostMenus::kEditMenu, slot.position)) {
            menus.SetMenuItemCaption(HostMenus::kEditMenu, slot.position, caption);
        }
        const bool bound = menus.IsMenuItemBound(HostMenus::kEditMenu, slot.position);
        if (slot.command == nullptr) {
            if (bound) {
                menus.UnbindMenuItem(HostMenus::kEditMenu, slot.position);
            }
            continue;
        }
        // An existing binding can stay when the command changes, because the action looks at the
        // top of the stack when it runs and holds no command itself.
        if (!bound) {
            menus.BindMenuItem(
                HostMenus::kEditMenu, slot.position, this,
                [this, action = slot.action](int32_t) { (this->*action)(); }, 0);
        }
    }
}

}  // namespace vel
