#pragma once

// A host whose folders lie under a temporary root, with the to-do list's application
// built from the plug-in's own classes, the clock pinned, and the gestures of a user
// on its windows through the headless front end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <velcore/Clock.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostMenus.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>
#include <velcore/runtime/HostTimers.h>
#include <velcore/testing/HeadlessFrontEnd.h>

#include "TempDir.h"
#include "core/ItemAccessor.h"
#include "core/ToDoApp.h"
#include "core/ToDoDocument.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "views/ArchiveWindow.h"
#include "views/ToDoListView.h"
#include "views/ToDoRow.h"
#include "views/ToDoWindow.h"

namespace tasks::test {

class ToDoFixture : public ::testing::Test {
protected:
    static constexpr vel::TimeValue kNow = 3880602000;  // 20 December 2026, 09:00
    static constexpr vel::TimeValue kDay = 86400;

    void SetUp() override {
        vel::PinClock(kNow);
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<ToDoApp>(descriptor_);
        descriptor_.app = app_.get();
        app_->LoadPreferences();
    }
    void TearDown() override {
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
        vel::UseSystemClock();
    }

    ToDoApp& App() { return *app_; }
    vel::HeadlessFrontEnd& Front() { return static_cast<vel::HeadlessFrontEnd&>(host_.Front()); }
    std::string DataPath(const std::string& name) { return host_.Shell().GetDataDirectory() + name; }
    ToDoDocument* Document(const std::string& path) {
        return static_cast<ToDoDocument*>(App().FindDocument(path));
    }

    // A new to-do file, open on its To-Do window.
    ToDoDocument& NewFile(const std::string& name = "Test.TD") {
        const std::string path = DataPath(name);
        EXPECT_EQ(App().NewDocument(path, 0), 0);
        return *Document(path);
    }

    // Makes and commits an item on a list.
    static vel::RecordPtr AddItem(ToDoStore& store, const std::string& text,
                                  int16_t priority = kNoPriority, int16_t status = kNoStatus,
                                  vel::TimeValue due = 0, int16_t kind = kToDoKind) {
        vel::RecordPtr record = store.NewRecord();
        ItemAccessor item(record);
        item.InitItem(kind, 0);
        item.SetFieldText(vel::kTextTag, text);
        item.SetPriority(priority);
        item.SetStatus(status, kNow);
        if (due != 0) {
            item.SetDueDate(due);
        }
        store.CommitRecord(*record);
        return record;
    }

    // The texts of a list's rows, in their order.
    static std::vector<std::string> Texts(const ToDoListView& list) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < list.Count(); ++i) {
            texts.push_back(ItemAccessor(list.At(i)->Record()).GetRecordText());
        }
        return texts;
    }
    // A point in an area of a row: its priority mark, status glyph, drag box, text or
    // due date.
    static vel::Point PointOf(const ToDoListView& list, size_t row, int area) {
        const vel::Rect frame = list.At(row)->Frame();
        const ToDoListView::Columns& at = list.ColumnsAt();
        const int left = list.Frame().left;
        const int y = frame.top + frame.Height() / 2;
        int x = 0;
        switch (area) {
            case ToDoRow::kPriority: x = left + at.c0 + 3; break;
            case ToDoRow::kStatus: x = left + at.c1 + 4; break;
            case ToDoRow::kDragBox: x = left + at.c2 + 5; break;
            case ToDoRow::kText: x = left + at.c2 + 30; break;
            default: x = left + at.c3 + 20; break;
        }
        return vel::Point{int16_t(x), int16_t(y)};
    }

    void Click(vel::HostView& view, vel::Point at) { Front().Click(view.Key(), at); }
    void Type(vel::HostView& view, const std::string& text) { Front().Type(view.Key(), text); }
    void Key(vel::HostView& view, uint16_t keyCode, uint32_t character = 0) {
        Front().PressKey(view.Key(), keyCode, character);
    }
    // Moves the pinned clock on by milliseconds and runs the timers that fell due.
    static void WaitMs(int64_t ms) {
        vel::AdvanceClock((ms + 999) / 1000);
        vel::TheTimers().RunDue();
    }

    vel::test::TempDir root_;
    vel::HostEnvironment host_{vel::HostEnvironment::Options::UnderRoot(root_.Path())};

private:
    MiniAppInfo descriptor_{};
    std::unique_ptr<ToDoApp> app_;
};

}  // namespace tasks::test
