/*
 * Runs commands through the host's undo stack and checks what they leave in a text or a store, on
 * the clipboard, and in the captions and bindings of the first two Edit menu items. AppendCommand
 * makes the order of commands visible as letters in a string, while the delete, cut and copy
 * commands work on records committed to a document's store. Undo and redo are driven by choosing
 * the menu items. Within a test the order of steps matters, as each one starts from the stack left
 * by those before it.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "velcore/HostClipboard.h"
#include "velcore/HostCopyCommand.h"
#include "velcore/HostCutCommand.h"
#include "velcore/HostDeleteCommand.h"
#include "velcore/HostMenus.h"
#include "velcore/HostUndo.h"

namespace vel::test {
namespace {

constexpr uint16_t kEdit = HostMenus::kEditMenu;

// Appends its letter to a text; undone, takes it off again.
class AppendCommand : public UndoableCommand {
public:
    // Only a reference to the text is kept, so Do and Undo may run only while the test's string is
    // alive.
    AppendCommand(std::string& text, char letter, bool goAhead = true)
        : UndoableCommand(std::string("Add ") + letter),
          text_(text),
          letter_(letter),
          goAhead_(goAhead) {}
    void Do() override {
        if (!goAhead_) {
            SetNotDone();  // as when the user cancels the command's question
            return;
        }
        text_ += letter_;
    }
    // Removes the last letter whichever it is, so undos must come in the reverse order of the
    // commands, and the text must not be empty.
    void Undo() override { text_.pop_back(); }

private:
    std::string& text_;
    char letter_;
    bool goAhead_;
};

class UndoTest : public ViewsTest {
protected:
    // In these tests position 1 is the Undo item and position 2 the Redo item.
    std::string Caption(int position) { return TheMenus().MenuItemCaption(kEdit, position); }
    bool Bound(int position) { return TheMenus().IsMenuItemBound(kEdit, position); }
    bool Choose(int position) { return TheMenus().ChooseMenuItem(kEdit, position); }
};

TEST_F(UndoTest, UndoAndRedoThroughTheEditMenuNameTheCommand) {
    std::string text;
    EXPECT_FALSE(Bound(1));
    EXPECT_FALSE(Bound(2));
    EXPECT_EQ(Caption(1), "&Undo\tCtrl+Z");

    EXPECT_TRUE(TheUndo().Execute(std::make_unique<AppendCommand>(text, 'a')));
    EXPECT_TRUE(TheUndo().Execute(std::make_unique<AppendCommand>(text, 'b')));
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(Caption(1), "&Undo Add b\tCtrl+Z");
    EXPECT_FALSE(Bound(2));

    EXPECT_TRUE(Choose(1));
    EXPECT_EQ(text, "a");
    EXPECT_EQ(Caption(1), "&Undo Add a\tCtrl+Z");
    EXPECT_EQ(Caption(2), "&Redo Add b\tCtrl+Y");
    EXPECT_TRUE(Choose(1));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(Bound(1));
    EXPECT_EQ(Caption(1), "&Undo\tCtrl+Z");

    // Redo goes in the order the commands were first done: a, then b. The reverse would give "ba".
    EXPECT_TRUE(Choose(2));
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(Bound(2));

    // A new command forgets what could be redone.
    Choose(1);
    TheUndo().Execute(std::make_unique<AppendCommand>(text, 'c'));
    EXPECT_EQ(text, "ac");
    EXPECT_FALSE(Bound(2));
    EXPECT_EQ(Caption(2), "&Redo\tCtrl+Y");
}

TEST_F(UndoTest, ACommandThatWasNeverDoneIsNotOnTheStack) {
    std::string text;
    TheUndo().Execute(std::make_unique<AppendCommand>(text, 'a'));
    // Do calls SetNotDone here, so Execute returns false and "Add a" stays the next command to
    // undo.
    EXPECT_FALSE(TheUndo().Execute(std::make_unique<AppendCommand>(text, 'b', false)));
    EXPECT_EQ(text, "a");
    EXPECT_EQ(Caption(1), "&Undo Add a\tCtrl+Z") << "the cancelled command left no trace";
    // Not undoable at all: a copy runs and is dropped.
    ViewsDocument& doc = NewDocument();
    EXPECT_TRUE(TheUndo().Execute(
        std::make_unique<HostCopyCommand>(std::vector<RecordPtr>{Committed(doc, "copied")})));
    EXPECT_EQ(TheUndo().NextUndo()->Name(), "Add a");
    ASSERT_EQ(TheClipboard().Records().size(), 1u);
    EXPECT_EQ(TheClipboard().Records()[0]->Id(), 0u) << "a copy, in no file";
    EXPECT_EQ(Front().DesktopClipboard(), "copied");
}

TEST_F(UndoTest, DeleteAndCutTakeRecordsOutAndUndoBringsThemBackUnderTheirIds) {
    ViewsDocument& doc = NewDocument();
    HostDatabaseFile& store = *doc.Store();
    RecordPtr kept = Committed(doc, "kept");
    RecordPtr deleted = Committed(doc, "deleted");
    RecordPtr cut = Committed(doc, "cut");
    // Taken before the delete, because the later lookups go by id and not through the old pointer.
    const RecordId deletedId = deleted->Id();
    TheClipboard().SetText("before");

    TheUndo().Execute(NewDeleteCommand(deleted));
    TheUndo().Execute(std::make_unique<HostCutCommand>(std::vector<RecordPtr>{cut}));
    EXPECT_EQ(store.RecordCount(), 1u);
    ASSERT_EQ(TheClipboard().Records().size(), 1u);
    EXPECT_EQ(TheClipboard().Records()[0], cut);

    // The record count goes 3, 1 after both commands, then 2 and 3 as the cut and the delete are
    // undone.
    Choose(1);  // undo the cut: the record back, the clipboard as it was
    EXPECT_EQ(store.RecordCount(), 2u);
    EXPECT_EQ(TheClipboard().Text(), "before");
    Choose(1);
    EXPECT_EQ(store.RecordCount(), 3u);
    ASSERT_NE(store.FindRecordById(deletedId), nullptr);
    EXPECT_EQ(TextOf(store.FindRecordById(deletedId)), "deleted");
    Choose(2);
    EXPECT_EQ(store.FindRecordById(deletedId), nullptr);
}

}  // namespace
}  // namespace vel::test
