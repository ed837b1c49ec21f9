/*
 * Drags record lines between two windows, each showing a different document, and checks what ends
 * up in both lists and in the source store. A press on a line starts the drag, hovering turns on
 * the target list's feedback, and the drop clones each dragged record into the target's own store.
 * For a move the target then calls CompleteMove, and the source list is told through
 * RecordMovedAway and deletes its record; a copy skips that step. The fixture fills the source
 * with two lines and scripts press, hover and drop in that order.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "velcore/DragAndDrop.h"
#include "velcore/HostListBox.h"
#include "velcore/HostUndo.h"
#include "velcore/RectMath.h"

namespace vel::test {
namespace {

// A line whose press drags its record.
class DragLine : public HostListEntry {
public:
    using HostListEntry::HostListEntry;
    // The press alone starts the drag: once it returns, CurrentDrag() is set, before the pointer
    // has moved.
    bool Press(const HostEvent&) override {
        TheUndo().Execute(NewDragCommand(*List(), Record()));
        return true;
    }
};

// A list of the records of its document's store: it takes dropped records into its
// store (a move tells the source), and lets a record moved away go.
class RecordList : public HostListBox {
public:
    RecordList(HostView& view, Rect frame) : HostListBox(view, frame, false) {}

    void Show(RecordPtr record) { Append(std::make_unique<DragLine>(std::move(record))); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (size_t i = 0; i < Count(); ++i) {
            texts.push_back(RecordAccessor(At(i)->Record()).GetRecordText());
        }
        return texts;
    }

    // The return value says whether the list would take the drop, so it equals the feedback flag.
    // An event that carries no drag turns the feedback off and is refused.
    bool DragOver(const HostEvent& event) override {
        feedback = event.drag != nullptr;
        return feedback;
    }
    void DragLeave() override { feedback = false; }
    bool Drop(const HostEvent& event) override {
        feedback = false;
        HostDatabaseFile& store = *View().Document().Store();
        for (const RecordPtr& dropped : event.drag->Records()) {
            // The dropped record belongs to the source's store, so its data is cloned into a new
            // record here instead of sharing the record itself.
            RecordPtr made = store.NewRecord(HostDatabaseFile::CloneRecordData(*dropped));
            store.CommitRecord(*made);
            Show(made);
            // This comes after the commit, so the source deletes its record only once the target's
            // store holds the clone.
            if (!event.drag->IsCopy()) {
                CompleteMove(*event.drag, dropped);
            }
        }
        return true;
    }
    void RecordMovedAway(const RecordPtr& record) override {
        // The text is noted first because the next line deletes the record it is read from.
        movedAway.push_back(RecordAccessor(record).GetRecordText());
        record->Store()->DeleteRecord(*record);  // its line goes with the notice
    }

    bool feedback = false;
    std::vector<std::string> movedAway;
};

class ListView : public HostView {
public:
    ListView(HostDocument& doc, const ResourceModule* module) : HostView(doc, module, 2000, {}) {
        list = &MakePane<RecordList>(MakeRect(0, 0, 300, 200));
        SetBody(list);
    }
    RecordList* list;
};

class DragAndDropTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        sourceDoc = &NewDocument("source.tst");
        targetDoc = &NewDocument("target.tst");
        source = &Open<ListView>(*sourceDoc);
        target = &Open<ListView>(*targetDoc);
        source->list->Show(Committed(*sourceDoc, "Dentist"));
        source->list->Show(Committed(*sourceDoc, "Call Ann"));
    }
    // Drags the second line of the source onto the target.
    bool DragCallAnn(uint16_t modifiers) {
        // At y 20 the press lands on the second line, "Call Ann".
        Front().Press(source->Key(), {20, 20});
        EXPECT_NE(CurrentDrag(), nullptr);
        Front().DragTo(target->Key(), {50, 50}, modifiers);
        EXPECT_TRUE(target->list->feedback);
        const bool taken = Front().Drop(target->Key(), {50, 50}, modifiers);
        // Work still queued by the drop runs here, before the tests compare lists and stores.
        host.RunPending();
        return taken;
    }

    ViewsDocument* sourceDoc = nullptr;
    ViewsDocument* targetDoc = nullptr;
    ListView* source = nullptr;
    ListView* target = nullptr;
};

TEST_F(DragAndDropTest, ARecordDraggedToAnotherWindowMovesThere) {
    EXPECT_TRUE(DragCallAnn(0));
    EXPECT_EQ(target->list->Texts(), (std::vector<std::string>{"Call Ann"}));
    EXPECT_EQ(source->list->movedAway, (std::vector<std::string>{"Call Ann"}));
    EXPECT_EQ(source->list->Texts(), (std::vector<std::string>{"Dentist"}));
    // Two records were committed to the source, and the move took one away: 2 - 1 = 1.
    EXPECT_EQ(sourceDoc->Store()->RecordCount(), 1u);
    EXPECT_EQ(CurrentDrag(), nullptr) << "the drop ended the drag";
    EXPECT_FALSE(target->list->feedback);
}

TEST_F(DragAndDropTest, WithTheCopyModifierItArrivesAsACopy) {
    EXPECT_TRUE(DragCallAnn(HostEvent::kCopyModifier));
    EXPECT_EQ(target->list->Texts(), (std::vector<std::string>{"Call Ann"}));
    EXPECT_TRUE(source->list->movedAway.empty());
    EXPECT_EQ(source->list->Texts(), (std::vector<std::string>{"Dentist", "Call Ann"}));
    EXPECT_EQ(sourceDoc->Store()->RecordCount(), 2u);
}

TEST_F(DragAndDropTest, ADragOutlivesItsSourceWindowAndACancelledOneChangesNothing) {
    Front().Press(source->Key(), {20, 20});
    // The drag is under way when its window closes. It keeps its records but loses its source, so
    // Source() is null while the drop below still delivers "Call Ann".
    source->Close();
    EXPECT_EQ(CurrentDrag()->Source(), nullptr);
    EXPECT_TRUE(Front().Drop(target->Key(), {50, 50}));
    EXPECT_EQ(target->list->Texts(), (std::vector<std::string>{"Call Ann"}));

    // The reopened window has a new, empty list, so "Gym" becomes its first line and y 5 hits it.
    ListView& again = Open<ListView>(*sourceDoc);
    again.list->Show(Committed(*sourceDoc, "Gym"));
    Front().Press(again.Key(), {20, 5});
    Front().DragTo(target->Key(), {50, 50});
    Front().CancelDrag();
    EXPECT_FALSE(target->list->feedback) << "the window lets go of its feedback";
    // The one line is "Call Ann" from the earlier drop; the cancelled drag added nothing.
    EXPECT_EQ(target->list->Count(), 1u);
    EXPECT_EQ(CurrentDrag(), nullptr);
}

}  // namespace
}  // namespace vel::test
