/*
 * Base behaviour of an application that runs inside the host and owns its open documents. It
 * announces itself to the shell when made and withdraws when destroyed; in between, documents are
 * found by path, shown and closed through it. Closing runs from DocumentClosing through the
 * document's Destroy back to ReleaseDocument, which deletes the document. Many of the other
 * methods are neutral defaults that refuse or do nothing. Of the free functions at the end, one
 * gathers the documents of the host's applications and the other searches such a list.
 */
#include "velcore/HostApp.h"

#include <algorithm>

#include "velcore/ErrorCodes.h"
#include "velcore/FileRef.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostMenus.h"
#include "velcore/HostShell.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

HostApp::HostApp(MiniAppInfo& descriptor) : descriptor_(descriptor) {
    TheShell().AppMade(*this);
}

HostApp::~HostApp() {
    // The host closes documents before it destroys an application; whatever is left
    // is released without calling back into the half-destroyed plug-in.
    documents_.clear();
    // Menu items bound to this application would otherwise keep handlers that call a destroyed
    // object.
    TheMenus().UnbindReceiver(this);
    TheShell().AppGone(*this);
}

// Destroy ends in ReleaseDocument, which deletes the document, so doc must not be used after this
// call.
void HostApp::DocumentClosing(HostDocument& doc) {
    doc.Destroy();
}

int16_t HostApp::NewDocument(const std::string& /*path*/, int32_t /*flags*/) {
    return kErrBadArgument;
}

int16_t HostApp::OpenDocument(const std::string& /*path*/) {
    return kErrBadArgument;
}

int16_t HostApp::OpenDocumentWithOption(const std::string& /*path*/, int32_t /*arg*/) {
    return kErrBadArgument;
}

void HostApp::AppStarted() {}

void HostApp::InstallLaunchButtons(HostDesktop& /*desktop*/) {}

void HostApp::CloseAllDocuments() {
    while (!documents_.empty()) {
        // The size shows whether the call released a document. Without this check, an override
        // that keeps its document would make the loop endless.
        const size_t before = documents_.size();
        DocumentClosing(*documents_.back());
        if (documents_.size() >= before) {
            // An override that did not close it; release it all the same.
            ReleaseDocument(*documents_.back());
        }
    }
}

bool HostApp::HasPreferencePage() const {
    return false;
}

HostImage HostApp::AppIcon() const {
    return LoadModuleIcon(Module(), 1000);
}

std::string HostApp::AppTitle(int16_t /*code*/) const {
    return Identity();
}

void HostApp::FillPreferencePage(HostLayoutPage& /*page*/) {}

bool HostApp::ReadPreferencePage(HostLayoutPage& /*page*/) {
    return false;
}

std::string HostApp::PreferencePageTitle() const {
    return AppTitle(0);
}

int16_t HostApp::DocumentKind(std::string& /*extension*/, std::string& /*name*/,
                              int16_t& /*flag*/) const {
    return 0;
}

// Documents that have no path yet never match. SamePath compares files rather than spellings, so
// another path to the same file still finds the open document.
HostDocument* HostApp::FindDocument(const std::string& path) const {
    for (const auto& doc : documents_) {
        if (!doc->Path().empty() && SamePath(doc->Path(), path)) {
            return doc.get();
        }
    }
    return nullptr;
}

// Opens the document first if it is not open yet. A failed open or a document without a store
// gives 0; the error code of the open is not passed on.
int16_t HostApp::ShowRecord(const std::string& path, RecordId id, int16_t mode,
                            int32_t /*reserved*/) {
    HostDocument* doc = FindDocument(path);
    if (doc == nullptr) {
        if (OpenDocument(path) != kNoError) {
            return 0;
        }
        doc = FindDocument(path);
    }
    if (doc == nullptr || doc->Store() == nullptr) {
        return 0;
    }
    return doc->ShowRecord(*doc->Store(), id, mode);
}

int16_t HostApp::HandleCommand(int16_t /*command*/, std::span<const uint8_t> /*data*/,
                               int32_t* /*handledOut*/) {
    return 0;
}

void HostApp::SavePreferences() {}

void HostApp::LoadPreferences() {}

int16_t HostApp::CreateDefaultDocument() {
    return 0;
}

void HostApp::BindHostMenus() {}

void HostApp::ShowMessage(int16_t baseId, int16_t index) {
    ShowMessageText(LoadResString(Module(), baseId, index));
}

ModuleInstance HostApp::Instance() const {
    return Module() != nullptr ? Module()->Instance() : nullptr;
}

std::string HostApp::Identity() const {
    // Both the function pointer and its result may be null, and a std::string must not be built
    // from a null pointer.
    const char* identity = descriptor_.GetIdentity != nullptr ? descriptor_.GetIdentity() : nullptr;
    return identity != nullptr ? identity : "";
}

void HostApp::ReleaseDocument(HostDocument& doc) {
    auto found = std::find_if(documents_.begin(), documents_.end(),
                              [&doc](const auto& owned) { return owned.get() == &doc; });
    if (found == documents_.end()) {
        return;
    }
    // The size still counts the document being removed. With three documents, a cursor of 2 would
    // fall outside the remaining two and goes back to 0, while a cursor of 1 stays.
    if (documentCursor >= documents_.size() - 1) {
        documentCursor = 0;
    }
    // Out of the list before it is deleted, so its destructor finds a consistent app.
    std::unique_ptr<HostDocument> released = std::move(*found);
    documents_.erase(found);
}

// The pointers are borrowed from the applications and hold only until the document concerned is
// released.
std::vector<HostDocument*> TheDocuments() {
    std::vector<HostDocument*> all;
    for (HostApp* app : HostServices::Current().Apps()) {
        for (size_t i = 0; i < app->DocumentCount(); ++i) {
            all.push_back(app->DocumentAt(i));
        }
    }
    return all;
}

HostDocument* FindOpenDocument(const std::vector<HostDocument*>& documents,
                               const std::string& path) {
    for (HostDocument* doc : documents) {
        if (!doc->Path().empty() && SamePath(doc->Path(), path)) {
            return doc;
        }
    }
    return nullptr;
}

}  // namespace vel
