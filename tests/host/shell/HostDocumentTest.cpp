/*
 * Checks how documents, their windows and the desktop keep in step when windows are shown, hidden,
 * closed or destroyed. The fixture makes an app with one document, and AddView hands it windows
 * built from a template. Windows and document write to one shared log, so a test can compare the
 * order of notices across objects. The app owns the document and the document its windows, so
 * closing the last window ends the lives of both.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "velcore/ErrorCodes.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostView.h"
#include "velcore/ResourceModule.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

// A window that tells which notices reached it.
class NoticeView : public HostView {
public:
    // An empty frame leaves the placing to template 2000 in the module. The log is held by
    // reference and must outlive the view.
    NoticeView(HostDocument& doc, const ResourceModule* module, std::vector<std::string>& log,
               std::string name, Rect frame = {})
        : HostView(doc, module, 2000, frame), log_(log), name_(std::move(name)) {}
    void Activated() override { log_.push_back(name_ + " on"); }
    void Deactivated() override { log_.push_back(name_ + " off"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class TestDocument : public HostDocument {
public:
    TestDocument(HostApp& app, std::vector<std::string>& log) : HostDocument(app, 1), log_(log) {}
    // Records the call in place of storing a frame, which shows when it comes in relation to the
    // on and off notices.
    void RememberWindow(HostView& view, int16_t openFlag) override {
        log_.push_back("remember " + view.Title() + " " + std::to_string(openFlag));
    }

private:
    std::vector<std::string>& log_;
};

class HostDocumentTest : public ::testing::Test {
protected:
    // The module is opened first, because the app is built from the descriptor and the views read
    // their template from it.
    void SetUp() override {
        descriptor.resourceModule = OpenModuleResources(nullptr, ThisModule());
        app = std::make_unique<HostApp>(descriptor);
        doc = &app->MakeDocument<TestDocument>(*app, log);
    }
    // The app goes first, taking its documents and windows with it while their module is still
    // open and the log still exists.
    void TearDown() override {
        app.reset();
        CloseModuleResources(descriptor.resourceModule);
    }

    // Ownership passes to the document, so the reference is good only until the window closes. The
    // title is set to the name so that "remember" entries tell the windows apart.
    NoticeView& AddView(const std::string& name, Rect frame = {}) {
        auto& view = static_cast<NoticeView&>(doc->AddWindow(
            std::make_unique<NoticeView>(*doc, descriptor.resourceModule, log, name, frame)));
        view.SetTitle(name);
        return view;
    }

    test::TempDir root;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root.Path())};
    MiniAppInfo descriptor{};
    std::unique_ptr<HostApp> app;
    // Owned by app, and no longer usable once its last window has closed or it was destroyed.
    HostDocument* doc = nullptr;
    std::vector<std::string> log;
};

TEST_F(HostDocumentTest, AWindowTakesItsFrameFromTheTemplateUnlessOneWasSaved) {
    // The template's frame is 200 by 300 (240 - 40 and 320 - 20). With only the position 5, 6
    // saved, the far corner is therefore 205, 306.
    EXPECT_EQ(AddView("a").GetWindowFrame(), (Rect{40, 20, 240, 320}));
    EXPECT_EQ(AddView("b", Rect{10, 11, 100, 200}).GetWindowFrame(), (Rect{10, 11, 100, 200}));
    // A position only: the template's size there.
    EXPECT_EQ(AddView("c", Rect{5, 6, -1, -1}).GetWindowFrame(), (Rect{5, 6, 205, 306}));
    EXPECT_EQ(AddView("d").Template().name, "Test Window");
}

TEST_F(HostDocumentTest, TheFrontWindowIsTheActiveOne) {
    NoticeView& a = AddView("a");
    NoticeView& b = AddView("b");
    a.Show();
    b.Show();
    EXPECT_TRUE(b.IsActive());
    a.BringToFront();
    b.Hide();
    // Showing b turns a off before b goes on, and bringing a forward does the reverse. Hiding b
    // adds nothing, since it was no longer active.
    EXPECT_EQ(log, (std::vector<std::string>{"a on", "a off", "b on", "b off", "a on"}));
    EXPECT_EQ(TheDesktop().Views(), std::vector<HostView*>{&a});
}

TEST_F(HostDocumentTest, ClosingTheLastWindowClosesTheDocument) {
    NoticeView& a = AddView("a");
    NoticeView& b = AddView("b");
    a.Show();
    b.Show();
    a.Close();
    EXPECT_EQ(app->DocumentCount(), 1u);
    EXPECT_EQ(doc->WindowCount(), 1u);
    b.Close();
    EXPECT_EQ(app->DocumentCount(), 0u);
    EXPECT_TRUE(TheDesktop().Views().empty());
    // Window a was behind when it closed, so it is remembered without an off notice. Window b was
    // active and is remembered before it is turned off.
    EXPECT_EQ(log, (std::vector<std::string>{"a on", "a off", "b on", "remember a 0",
                                             "remember b 0", "b off"}));
}

TEST_F(HostDocumentTest, DestroyingADocumentTakesItsWindowsOffTheDesktop) {
    AddView("a").Show();
    AddView("b").Show();
    // Ends the document directly, with both windows still open, instead of through the closing of
    // the last one.
    doc->Destroy();
    EXPECT_EQ(app->DocumentCount(), 0u);
    EXPECT_TRUE(TheDesktop().Views().empty());
}

TEST_F(HostDocumentTest, OpeningAMissingFileFails) {
    // Both ways of opening hand the error back as their result; nothing is raised for the caller
    // to catch.
    EXPECT_EQ(doc->Open(root.File("nothing-here.CL")), kErrFileNotFound);
    EXPECT_EQ(doc->OpenWithOption(root.File("nothing-here.CL"), 0), kErrFileNotFound);
}

}  // namespace
}  // namespace vel
