/*
 * Builds a calendar application inside a host rooted in a temporary folder, and gives derived
 * tests shortcuts for finding documents and writing events. SetUp pins the clock and opens the
 * module's resources before it constructs the application; TearDown goes the other way round.
 * Documents are looked up by path through the application, while the event helpers work directly
 * on a store passed to them. A derived fixture with its own SetUp must call this one first,
 * because App() dereferences a pointer that is null until then.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <velcore/Clock.h>
#include <velcore/HostDialogs.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>

#include "TempDir.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarStore.h"
#include "rules/EventAccessor.h"
#include "rules/Recurrence.h"

namespace cal::test {

// A host whose folders lie under a temporary root, with the calendar's application
// built from the plug-in's own classes, and the clock pinned.
class CalendarFixture : public ::testing::Test {
protected:
    // Lies 32400 seconds (nine hours) after kToday, which is 44914 whole days of 86400 seconds and
    // therefore a midnight.
    static constexpr vel::TimeValue kNow = 3880602000;  // 20 December 2026, 09:00
    static constexpr vel::TimeValue kToday = 3880569600;
    static constexpr vel::TimeValue kDay = vel::kSecondsPerDay;

    void SetUp() override {
        vel::PinClock(kNow);
        // The application is constructed from the descriptor, so its resources go in first; the
        // app pointer can follow only once the object exists.
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<CalendarApp>(descriptor_);
        descriptor_.app = app_.get();
        app_->LoadPreferences();
    }
    void TearDown() override {
        // The application goes while the resources it was built with are still open.
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
        vel::UseSystemClock();
    }

    CalendarApp& App() { return *app_; }
    vel::ScriptedDialogs& Dialogs() { return static_cast<vel::ScriptedDialogs&>(host_.Dialogs()); }
    std::string DataPath(const std::string& name) {
        return host_.Shell().GetDataDirectory() + name;
    }

    // The open calendar document of path; null when it is not open.
    CalendarDocument* Document(const std::string& path) {
        return static_cast<CalendarDocument*>(App().FindDocument(path));
    }
    // A path that is not open gives an empty list, the same as an open document without windows.
    std::vector<uint16_t> WindowIds(const std::string& path) {
        std::vector<uint16_t> ids;
        if (CalendarDocument* doc = Document(path)) {
            for (size_t i = 0; i < doc->WindowCount(); ++i) {
                ids.push_back(doc->WindowAt(i)->WindowId());
            }
        }
        return ids;
    }
    void Close(const std::string& path) {
        if (CalendarDocument* doc = Document(path)) {
            doc->Destroy();
        }
    }

    // Makes and commits an event in store; the fields are filled by fill.
    template <typename Fill>
    static vel::RecordPtr AddEvent(vel::HostDatabaseFile& store, Fill fill) {
        // The commit comes after fill, so whatever fill sets is already in the record when it is
        // stored.
        vel::RecordPtr record = store.NewRecord();
        fill(record);
        store.CommitRecord(*record);
        return record;
    }
    static vel::RecordPtr AddOneTime(vel::HostDatabaseFile& store, vel::TimeValue start,
                                     const std::string& text, uint32_t flags = 0) {
        return AddEvent(store, [&](const vel::RecordPtr& record) {
            EventAccessor event(record);
            event.InitEvent(1000, start, 0, 0, flags);
            event.SetFieldText(vel::kTextTag, text);
        });
    }
    static vel::RecordPtr AddSeries(vel::HostDatabaseFile& store, int16_t type,
                                    vel::TimeValue start, vel::TimeValue last,
                                    const std::string& text) {
        return AddEvent(store, [&](const vel::RecordPtr& record) {
            EventAccessor event(record);
            // A start off midnight gets flag 1: kNow leaves 32400 seconds of the day and gets it,
            // kToday leaves 0 and does not.
            event.InitEvent(1000, start, 0, 0, vel::TimeOfDay(start) != 0 ? 1 : 0);
            event.SetFieldText(vel::kTextTag, text);
            RecurrenceIterator(record).SetRule(type, start, last, 0, 0);
        });
    }

    // Must stay declared before host_, whose initializer reads its path; the folder then also
    // outlives the host.
    vel::test::TempDir root_;
    vel::HostEnvironment host_{vel::HostEnvironment::Options::UnderRoot(root_.Path())};

private:
    MiniAppInfo descriptor_{};
    std::unique_ptr<CalendarApp> app_;
};

}  // namespace cal::test
