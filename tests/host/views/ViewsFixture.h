#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDir.h"
#include "velcore/ChangeNotices.h"
#include "velcore/testing/HeadlessFrontEnd.h"
#include "velcore/HostApp.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostDocument.h"
#include "velcore/HostView.h"
#include "velcore/RecordAccessor.h"
#include "velcore/ResourceModule.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel::test {

// A document with a store of its own, kept open without windows so that tests can
// close windows freely.
class ViewsDocument : public HostDocument {
public:
    ViewsDocument(HostApp& app, const std::string& path) : HostDocument(app, 1) {
        SetPath(path);
        auto store = std::make_unique<HostDatabaseFile>(path, MakeKindCode("VTST"));
        EXPECT_EQ(store->StoreCreate(), 0);
        EXPECT_EQ(store->OpenDatabaseFile(), 0);
        SetStore(std::move(store));
    }
    bool KeepOpenWithoutWindows() const override { return true; }
};

// A host of its own with one test application (the test binary's resources) and
// documents with stores under a temporary root.
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        descriptor.resourceModule = OpenModuleResources(nullptr, ThisModule());
        app = std::make_unique<HostApp>(descriptor);
    }
    void TearDown() override {
        app.reset();
        CloseModuleResources(descriptor.resourceModule);
    }

    const ResourceModule* Module() const { return descriptor.resourceModule; }
    HeadlessFrontEnd& Front() { return static_cast<HeadlessFrontEnd&>(host.Front()); }
    ScriptedDialogs& Dialogs() { return static_cast<ScriptedDialogs&>(host.Dialogs()); }

    ViewsDocument& NewDocument(const std::string& name = "a.tst") {
        return app->MakeDocument<ViewsDocument>(*app, root.File(name));
    }
    // A window of the document, shown.
    template <typename View, typename... Args>
    View& Open(HostDocument& doc, Args&&... args) {
        auto& view = static_cast<View&>(
            doc.AddWindow(std::make_unique<View>(doc, Module(), std::forward<Args>(args)...)));
        view.Show();
        return view;
    }
    // A committed record with text.
    static RecordPtr Committed(HostDocument& doc, const std::string& text) {
        RecordPtr record = doc.Store()->NewRecord();
        RecordAccessor(record).SetFieldText(kTextTag, text);
        doc.Store()->CommitRecord(*record);
        return record;
    }
    static std::string TextOf(const RecordPtr& record) {
        return RecordAccessor(record).GetRecordText();
    }

    TempDir root;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root.Path())};
    MiniAppInfo descriptor{};
    std::unique_ptr<HostApp> app;
};

// A plain window from template 2000.
class PlainView : public HostView {
public:
    PlainView(HostDocument& doc, const ResourceModule* module) : HostView(doc, module, 2000, {}) {}
};

}  // namespace vel::test
