#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostView.h"

namespace vel {

class HostApp;
class HostTimer;

// One open file of a plug-in. It owns its store and its windows. Plug-ins derive
// their document classes and override the operations below; the comments give the
// slot each operation fills.
class VEL_EXPORT HostDocument {
public:
    HostDocument(HostApp& app, int16_t kind);
    // Releases store and windows; Destroy() is the orderly way to close.
    virtual ~HostDocument();
    HostDocument(const HostDocument&) = delete;
    HostDocument& operator=(const HostDocument&) = delete;

    // slot 0: closes the document in order: writes the header, saves, destroys the
    // windows, closes the store, and removes the document from its application,
    // which deletes it. Overrides do their part first and call this last.
    virtual void Destroy();
    // slot 1: creates a new file at path (CreateStore, the store's Create) and opens it.
    virtual int16_t Create(const std::string& path, int32_t flags);
    // slot 2: the host's part of opening: remembers the path; kErrFileNotFound when
    // there is no file.
    virtual int16_t Open(const std::string& path);
    // slot 4: writes the store's changes, unless it is write-protected.
    virtual void Save();
    // slot 7: closes and destroys the store.
    virtual void CloseStore();
    // slot 9: opens path; with bit 0 of arg set, creates it when it does not exist.
    virtual int16_t OpenWithOption(const std::string& path, int32_t arg);
    // slot 12: re-reads the store when it changed on disk; 0 or an error code.
    virtual int16_t Reload();
    // slot 14: takes the window out of the document and destroys it.
    virtual void RemoveWindow(HostView& view);
    // slot 15: whether the document stays open after its last window closed.
    virtual bool KeepOpenWithoutWindows() const;
    // slot 22: opens the window a newly opened document shows first.
    virtual void OpenInitialView();
    // slot 23: shows a record of the store; nonzero when it was shown.
    virtual int16_t ShowRecord(HostDatabaseFile& store, RecordId id, int16_t mode);
    // slot 24: a new store object of the plug-in's class for path.
    virtual std::unique_ptr<HostDatabaseFile> CreateStore(const std::string& path);
    // slot 25: writes the document's header block.
    virtual void WriteHeader();
    // slot 26: notes a window's state in the header.
    virtual void RememberWindow(HostView& view, int16_t openFlag);
    // Redraws every window (after a synchronize or import). The host's version
    // invalidates each of them.
    virtual void Redisplay();
    // The document lock query: nonzero while the document is busy (a synchronize or
    // import runs) and its windows must not read the store. The host's version: 0.
    virtual int16_t IsLocked() const;
    // The first window made from that template, or null.
    HostView* FindWindow(uint16_t windowId) const;

    HostApp& App() const { return app_; }
    int16_t Kind() const { return kind_; }
    const std::string& Path() const { return path_; }
    HostDatabaseFile* Store() const { return store_.get(); }
    // The change notices observe the store while the document holds it; what other
    // programs write to its file reaches them within a second; damage the store meets
    // is told to the user once per opening.
    void SetStore(std::unique_ptr<HostDatabaseFile> store);
    // Shows the user what damage the store met (once per opening).
    void TellDamage();
    // Reads what other programs wrote to the file (the document's timer does it each
    // second); 0 while an update or the document's lock holds the store.
    int ReadOutsideChanges();

    // Windows, in the order they were added.
    size_t WindowCount() const { return windows_.size(); }
    HostView* WindowAt(size_t index) const { return windows_[index].get(); }
    // Adopts a window built for this document and returns it.
    HostView& AddWindow(std::unique_ptr<HostView> view);

protected:
    void SetPath(std::string path) { path_ = std::move(path); }
    // The opening of a document of records: the host's part (Open above), the store
    // (CreateStore), then show, which reads the document's settings blocks and opens
    // its windows; all of it guarded. An error raised inside is reported and gives -3;
    // a status of show other than 0 is returned; either way the store is closed again.
    int16_t OpenStoreAndShow(const std::string& path, const std::function<int16_t()>& show);

private:
    HostApp& app_;
    int16_t kind_;
    std::string path_;
    std::unique_ptr<HostDatabaseFile> store_;
    std::vector<std::unique_ptr<HostView>> windows_;
    std::unique_ptr<HostTimer> outsideTimer_;
    bool damageTold_ = false;
    // Lets a posted task know whether the document still exists when its turn comes.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vel
