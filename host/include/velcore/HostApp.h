#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "velcore/ErrorFrame.h"
#include "velcore/Export.h"
#include "velcore/HostDocument.h"
#include "velcore/LayoutPage.h"
#include "velcore/MiniAppInfo.h"
#include "velcore/ResourceModule.h"

namespace vel {

class HostDesktop;

// The application object of a plug-in, one per loaded library, made by its
// descriptor's CreateApp. The host drives it through the virtual operations below,
// declared in slot order; the comments say what the host's own implementation does.
class VEL_EXPORT HostApp {
public:
    explicit HostApp(MiniAppInfo& descriptor);
    // slot 0. Destroys the documents still open.
    virtual ~HostApp();
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    // slot 1: the notice that doc goes away; closes it (doc.Destroy()).
    virtual void DocumentClosing(HostDocument& doc);
    // slot 2: creates a document at path. The host's version refuses (kErrBadArgument).
    virtual int16_t NewDocument(const std::string& path, int32_t flags);
    // slot 3: opens path. The host's version refuses (kErrBadArgument).
    virtual int16_t OpenDocument(const std::string& path);
    // slot 4: opens path through HostDocument::OpenWithOption. The host's version
    // refuses (kErrBadArgument).
    virtual int16_t OpenDocumentWithOption(const std::string& path, int32_t arg);
    // slot 5: called once all plug-ins are loaded and their preferences read.
    virtual void AppStarted();
    // slot 6: adds the plug-in's launch buttons; the host's version adds none.
    virtual void InstallLaunchButtons(HostDesktop& desktop);
    // slot 7: closes every open document (DocumentClosing).
    virtual void CloseAllDocuments();
    // slot 8
    virtual bool HasPreferencePage() const;
    // slot 9: icon 1000 of the module.
    virtual HostImage AppIcon() const;
    // slot 10: the identity.
    virtual std::string AppTitle(int16_t code) const;
    // slot 11
    virtual void FillPreferencePage(HostLayoutPage& page);
    // slot 12: returns whether the open windows must be redrawn.
    virtual bool ReadPreferencePage(HostLayoutPage& page);
    // slot 13: the caption of the preference page; AppTitle(0).
    virtual std::string PreferencePageTitle() const;
    // slot 14: the file extension and the kind's name; returns 0 when the plug-in
    // has no document kind of its own.
    virtual int16_t DocumentKind(std::string& extension, std::string& name,
                                 int16_t& flag) const;
    // slot 15: the open document for path, or null.
    virtual HostDocument* FindDocument(const std::string& path) const;
    // slot 16: opens the document at path when needed and shows the record in it;
    // nonzero on success.
    virtual int16_t ShowRecord(const std::string& path, RecordId id, int16_t mode,
                               int32_t reserved);
    // slot 17: a command from outside the plug-in with its data; returns 0 when the
    // command is not the plug-in's. For a command another program sent, the data is
    // the block its parameter named, then its other blocks, each after its 32-bit
    // length (little-endian).
    virtual int16_t HandleCommand(int16_t command, std::span<const uint8_t> data,
                                  int32_t* handledOut);
    // slot 18
    virtual void SavePreferences();
    // slot 19
    virtual void LoadPreferences();
    // slot 20: creates the default document when it does not exist yet.
    virtual int16_t CreateDefaultDocument();
    // slot 21: binds items of the host's menus that the plug-in serves.
    virtual void BindHostMenus();
    // slot 22: shows string baseId + index of the module.
    virtual void ShowMessage(int16_t baseId, int16_t index);

    MiniAppInfo& Descriptor() const { return descriptor_; }
    const ResourceModule* Module() const { return descriptor_.resourceModule; }
    ModuleInstance Instance() const;
    std::string Identity() const;

    // Open documents, oldest first, with the cursor the plug-ins reset.
    size_t DocumentCount() const { return documents_.size(); }
    HostDocument* DocumentAt(size_t index) const { return documents_[index].get(); }
    size_t documentCursor = 0;

    // Makes a document owned by the application; it stays until it is destroyed.
    template <typename Document, typename... Args>
    Document& MakeDocument(Args&&... args) {
        auto document = std::make_unique<Document>(std::forward<Args>(args)...);
        Document& made = *document;
        documents_.push_back(std::move(document));
        return made;
    }
    // Deletes a document made by MakeDocument (HostDocument::Destroy ends with it).
    void ReleaseDocument(HostDocument& doc);

    // Makes a document and runs operation on it in a guarded block, the way every
    // plug-in creates and opens documents: an error raised inside destroys the
    // document, is reported and gives failureCode; a nonzero result of the operation
    // destroys the document and is returned. On success made is the document.
    template <typename Document, typename Operation, typename... Args>
    int16_t MakeDocumentGuarded(int16_t failureCode, Document*& made, Operation operation,
                                Args&&... args) {
        made = nullptr;
        int16_t status = 0;
        const bool failed = Guarded(Instance(), [&] {
            made = &MakeDocument<Document>(std::forward<Args>(args)...);
            status = operation(*made);
        });
        if (!failed && status == 0) {
            return 0;
        }
        if (made != nullptr) {
            made->Destroy();
            made = nullptr;
        }
        if (failed) {
            ReportError();
            return failureCode;
        }
        return status;
    }

    int16_t GetPrintPageSize() const { return printPageSize_; }
    void SetPrintPageSize(int16_t size) { printPageSize_ = size; }
    int16_t GetPrintGuides() const { return printGuides_; }
    void SetPrintGuides(int16_t guides) { printGuides_ = guides; }

private:
    MiniAppInfo& descriptor_;
    std::vector<std::unique_ptr<HostDocument>> documents_;
    int16_t printPageSize_ = 0;
    int16_t printGuides_ = 0;
};

// Every open document of every plug-in, oldest first.
VEL_EXPORT std::vector<HostDocument*> TheDocuments();
VEL_EXPORT HostDocument* FindOpenDocument(const std::vector<HostDocument*>& documents,
                                          const std::string& path);

// The application the host made from a plug-in's module (ThisModule()), reached
// through the host environment; null when no host runs, as in the command-line
// tools that use a plug-in's code on their own.
VEL_EXPORT HostApp* LoadedApp(ModuleInstance instance);

}  // namespace vel
