/*
 * Checks which windows are told when a record is added, changed or deleted. The windows append
 * what they hear to one log shared by the test, so its order shows both who was told and in which
 * order. A window registers for single records with WatchRecord or for a whole store with
 * WatchStore, and commits, deletions and announcements then call its RecordChanged. The last test
 * closes one watcher from inside another's notice.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"

namespace vel::test {
namespace {

// A window that notes the change notices it hears.
class RecordView : public HostView {
public:
    // The log is held by reference and has to outlive the window.
    RecordView(HostDocument& doc, const ResourceModule* module, std::vector<std::string>& log,
               std::string name)
        : HostView(doc, module, 2000, {}), log_(log), name_(std::move(name)) {}
    // The number of the change picks the word, so added, changed and deleted must be 0, 1 and 2.
    // The record has to be owned by a shared pointer, or shared_from_this throws.
    void RecordChanged(HostRecord& record, RecordChange change) override {
        static const char* names[] = {"added", "changed", "deleted"};
        log_.push_back(name_ + " " + names[int(change)] + " " +
                       RecordAccessor(record.shared_from_this()).GetRecordText());
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class ChangeNoticesTest : public ViewsTest {
protected:
    RecordView& Window(HostDocument& doc, const std::string& name) {
        return Open<RecordView>(doc, log, name);
    }
    // Commits through the record's own store, so the helper works for any document's records.
    static void Change(const RecordPtr& record, const std::string& text) {
        RecordAccessor(record).SetFieldText(kTextTag, text);
        record->Store()->CommitRecord(*record);
    }
    std::vector<std::string> log;
};

// Both windows show "lunch" and "b" alone shows "dinner", so the five lines are two for each event
// on "lunch" and one for "dinner". Watching "dinner" twice must not add a sixth.
TEST_F(ChangeNoticesTest, ARecordsChangesReachTheWindowsShowingItAndOnlyThose) {
    ViewsDocument& doc = NewDocument();
    RecordPtr lunch = Committed(doc, "Lunch");
    RecordPtr dinner = Committed(doc, "Dinner");
    RecordView& a = Window(doc, "a");
    RecordView& b = Window(doc, "b");
    Window(doc, "c");  // shows neither
    a.WatchRecord(*lunch);
    b.WatchRecord(*lunch);
    b.WatchRecord(*dinner);
    b.WatchRecord(*dinner);  // twice is once

    Change(lunch, "Lunch at noon");
    Change(dinner, "Late dinner");
    // The deleted record can still be read during its notice, with the text of its last commit.
    doc.Store()->DeleteRecord(*lunch);
    EXPECT_EQ(log, (std::vector<std::string>{"a changed Lunch at noon", "b changed Lunch at noon",
                                             "b changed Late dinner", "a deleted Lunch at noon",
                                             "b deleted Lunch at noon"}));
}

TEST_F(ChangeNoticesTest, AWindowWatchingAStoreHearsOfNewRecordsOfThatStoreAlone) {
    ViewsDocument& first = NewDocument("first.tst");
    ViewsDocument& second = NewDocument("second.tst");
    RecordView& month = Window(first, "month");
    month.WatchStore(*first.Store());
    RecordPtr added = Committed(first, "Added");
    Committed(second, "Elsewhere");
    // Announces a change without a commit; the window hears it as "changed" although it never
    // called WatchRecord for this record.
    AnnounceRecordChange(*added);
    EXPECT_EQ(log, (std::vector<std::string>{"month added Added", "month changed Added"}));
}

// The list of watchers shrinks while a notice is going round. A window closed by an earlier
// watcher must be passed over, not called through a stale pointer.
TEST_F(ChangeNoticesTest, AWatcherThatGoesDuringANoticeIsNotCalled) {
    ViewsDocument& doc = NewDocument();
    RecordPtr record = Committed(doc, "Shared");

    // The first window closes the second when it hears of the change.
    class Closer : public HostView {
    public:
        // Takes a reference to the caller's pointer, because the window to close does not exist
        // yet when this one is opened; the test fills the pointer in afterwards.
        Closer(HostDocument& d, const ResourceModule* m, HostView*& victim)
            : HostView(d, m, 2000, {}), victim_(victim) {}
        void RecordChanged(HostRecord&, RecordChange) override {
            if (victim_ != nullptr) {
                victim_->Close();
                // Cleared so that a further notice does not close the same window again.
                victim_ = nullptr;
            }
        }

    private:
        HostView*& victim_;
    };
    HostView* victim = nullptr;
    Closer& closer = Open<Closer>(doc, victim);
    RecordView& later = Window(doc, "later");
    victim = &later;
    // Registered first so that it is told first. The other way round, "later" would write to the
    // log before it was closed.
    closer.WatchRecord(*record);
    later.WatchRecord(*record);
    Change(record, "Changed");
    EXPECT_TRUE(log.empty());
    // The window left is the closer.
    EXPECT_EQ(doc.WindowCount(), 1u);
}

}  // namespace
}  // namespace vel::test
