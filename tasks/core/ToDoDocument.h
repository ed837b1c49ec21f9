#pragma once

#include <memory>
#include <string>

#include <velcore/HostDocument.h>
#include <velcore/HostRecord.h>

#include "core/ViewStateBlock.h"

namespace tasks {

class ArchiveWindow;
class ToDoApp;
class ToDoStore;
class ToDoWindow;

// One open to-do file: its store, its To-Do and Archive windows (at most one of
// each) and what it remembers of them.
class ToDoDocument : public vel::HostDocument {
public:
    explicit ToDoDocument(ToDoApp& app);

    void Destroy() override;
    int16_t Open(const std::string& path) override;
    int16_t Reload() override;
    void Redisplay() override;
    void OpenInitialView() override;
    int16_t ShowRecord(vel::HostDatabaseFile& store, vel::RecordId id, int16_t mode) override;
    std::unique_ptr<vel::HostDatabaseFile> CreateStore(const std::string& path) override;
    void WriteHeader() override;
    void RememberWindow(vel::HostView& view, int16_t openFlag) override;

    ToDoApp& ToDo() const;
    ToDoStore* Items() const;
    const ViewStateBlock& Header() const { return header_; }

    // Raise the window, or make it at its saved frame (once); null when making it
    // failed (the error has been reported).
    ToDoWindow* ShowToDo();
    ArchiveWindow* ShowArchive();
    ToDoWindow* FindToDo() const;
    ArchiveWindow* FindArchive() const;

    // The items of a list (kind 2000 or 2001) in the order of the store's current
    // index, with its pass when asked for and its preference is on: AutoArchive for
    // the To-Do list, AutoDelete for the Archive list. Items archived on the way are
    // handed to an open Archive window. 0 or an error code; errors of the pass raise.
    int16_t BuildList(int16_t kind, bool runPass, vel::RecordList& out);

    // Rebuilds both windows' lists from the file with their passes: the To-Do
    // window first, so that what it archives is in the Archive window's list.
    void RefreshWindows();

private:
    template <typename Window>
    Window* MakeWindow(uint16_t windowId);

    ViewStateBlock header_;
};

}  // namespace tasks
