/*
 * Drives a single-line edit field and a multi-line text editor by simulated keys, and checks the
 * text, the caret and the callbacks that result. The fixture opens a window with one focused
 * field, and keys are addressed to the window, which hands them to whatever has the focus. Length
 * and character limits are tried on typed text, on text set by code and on text reported by the
 * native editor. The last test moves the focus to a text editor and checks its line breaks and its
 * wrapping when drawn.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "velcore/HostClipboard.h"
#include "velcore/HostEditField.h"
#include "velcore/HostMenus.h"
#include "velcore/HostTextEditor.h"
#include "velcore/RectMath.h"

namespace vel::test {
namespace {

class EditFieldTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        doc = &NewDocument();
        view = &Open<PlainView>(*doc);
        field = &view->MakePane<HostEditField>(MakeRect(10, 10, 200, 26));
        // Keys are sent to the window, so without the focus the field would not receive them.
        field->TakeFocus();
    }
    // The result tells whether the key was used; false means that it goes on to the field's owner,
    // as Tab does.
    bool Key(uint16_t code, uint32_t character = 0) {
        return Front().PressKey(view->Key(), code, character);
    }

    ViewsDocument* doc = nullptr;
    PlainView* view = nullptr;
    HostEditField* field = nullptr;
};

TEST_F(EditFieldTest, TypingKeepsTheMaximumLengthAndTheAllowedCharacters) {
    struct Case {
        const char* name;
        size_t maxLength;
        const char* allowed;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"no limits", 0, "", "Lunch 12:30", "Lunch 12:30"},
        {"cut at the length", 3, "", "12345", "123"},
        {"digits only", 0, "1234567890", "4a5-6", "456"},
        {"both", 2, "1234567890", "x9y87", "98"},
        // Lengths are bytes: the two-byte e-acute fits once into three bytes.
        {"a character never splits", 3, "", "a\xC3\xA9\xC3\xA9", "a\xC3\xA9"},
        {"allowed set of UTF-8 characters", 0,
         "\xC3\xA9"
         "a",
         "ba\xC3\xA9z", "a\xC3\xA9"},
        // Bytes that are no well-formed character never enter: a stray continuation
        // byte, an encoded surrogate.
        {"only well-formed UTF-8", 0, "", "a\x80" "b\xED\xA0\x80" "c", "abc"},
    };
    // A maximum of 0 means no limit, and an empty allowed set admits all well-formed characters.
    // In the case "both", typing "x9y87" drops x and y, keeps 9 and 8, and has no room left for 7,
    // which gives "98".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetMaxLength(c.maxLength);
        field->SetAllowedCharacters(c.allowed);
        // The text of the case before is removed, so each case types into an empty field.
        field->SetText("");
        Front().Type(view->Key(), c.typed);
        EXPECT_EQ(field->Text(), c.text);
    }
    // Text set from outside is cut the same way, and so is what the native editor
    // reports.
    field->SetAllowedCharacters("");
    field->SetMaxLength(4);
    // The first two characters take 1 + 2 = 3 bytes. Another e-acute would make 5, over the limit
    // of 4, so it is left out whole.
    field->SetText("a\xC3\xA9\xC3\xA9");
    EXPECT_EQ(field->Text(), "a\xC3\xA9");
    // The reported selection at 6 lies beyond the shortened text, so it is pulled back to its end,
    // 4.
    field->UserEdited("abcdef", 6, 6);
    EXPECT_EQ(field->Text(), "abcd");
    EXPECT_EQ(field->SelectionStart(), 4u);
    field->UserEdited("a\xC0\xAF" "b", 4, 4);
    EXPECT_EQ(field->Text(), "ab") << "an overlong slash is no slash";
}

TEST_F(EditFieldTest, EnterAndCharacter30CommitEscapeCancelsTabGoesOn) {
    std::vector<std::string> log;
    field->onCommit = [&] { log.push_back("commit " + field->Text()); };
    field->onCancel = [&] { log.push_back("cancel"); };
    Front().Type(view->Key(), "ab");
    EXPECT_TRUE(Key(HostEvent::kKeyReturn, HostEvent::kCharReturn));
    // There is no key code here: character 30 by itself commits. The field keeps its text after a
    // commit, so the log shows "commit ab" twice.
    EXPECT_TRUE(Key(0, HostEvent::kCharCommit));
    EXPECT_TRUE(Key(HostEvent::kKeyEscape, HostEvent::kCharEscape));
    EXPECT_FALSE(Key(HostEvent::kKeyTab, HostEvent::kCharTab)) << "Tab is the owner's";
    EXPECT_EQ(log, (std::vector<std::string>{"commit ab", "commit ab", "cancel"}));
}

TEST_F(EditFieldTest, CaretKeysMoveAndDeleteWholeCharacters) {
    field->SetText("a\xC3\xA9z");
    // SetText leaves the caret at the end, so Left steps over the z and Backspace then meets the
    // e-acute.
    Key(HostEvent::kKeyLeft);
    Key(HostEvent::kKeyBackspace, HostEvent::kCharBackspace);  // the e-acute, both bytes
    EXPECT_EQ(field->Text(), "az");
    Key(HostEvent::kKeyHome);
    // Delete takes the "a" after the caret, leaving "z", and the typed "b" goes in front of it.
    Key(HostEvent::kKeyDelete);
    Front().Type(view->Key(), "b");
    EXPECT_EQ(field->Text(), "bz");
    Key(HostEvent::kKeyEnd);
    Front().Type(view->Key(), "!");
    EXPECT_EQ(field->Text(), "bz!");
    // Typing replaces the selection.
    field->SetSelection(1, 2);
    // The selection 1 to 2 is the "z". The first Z replaces it, and the second is inserted behind
    // the first.
    Front().Type(view->Key(), "ZZ");
    EXPECT_EQ(field->Text(), "bZZ!");
}

TEST_F(EditFieldTest, TheEditMenuCutsCopiesAndPastesTheSelectedText) {
    field->SetText("hello world");
    field->SetSelection(6, 11);
    // The menu items are bound to suit the current selection, so this follows SetSelection.
    view->UpdateEditMenu();
    EXPECT_TRUE(TheMenus().IsMenuItemBound(HostMenus::kEditMenu, 4));
    EXPECT_TRUE(TheMenus().ChooseMenuItem(HostMenus::kEditMenu, 3));  // cut
    EXPECT_EQ(field->Text(), "hello ");
    EXPECT_EQ(TheClipboard().Text(), "world");
    EXPECT_EQ(Front().DesktopClipboard(), "world");
    EXPECT_FALSE(TheMenus().IsMenuItemBound(HostMenus::kEditMenu, 4)) << "nothing selected";
    // The cut left the caret where "world" had been, so pasting restores the original text.
    EXPECT_TRUE(TheMenus().ChooseMenuItem(HostMenus::kEditMenu, 5));  // paste
    EXPECT_EQ(field->Text(), "hello world");
}

TEST_F(EditFieldTest, TheTextEditorKeepsItsTextWithCrLfLineBreaks) {
    HostTextEditor& editor = CreateTextEditor(view->Content(), MakeRect(14, 40, 114, 120),
                                              HostFont{"Arial", 9, 0}, kBlack, kYellow);
    EXPECT_TRUE(editor.IsMultiLine());
    const std::string text = "first line\r\nsecond line\r\n\r\nafter an empty one";
    EditorSetText(editor, text);
    EXPECT_EQ(EditorGetText(editor), text);

    editor.TakeFocus();
    EditorSetText(editor, "one");
    // A typed return alone is stored as the pair CR LF, the same form that set text uses.
    Front().Type(view->Key(), "\rtwo");
    EXPECT_EQ(EditorGetText(editor), "one\r\ntwo");
    EXPECT_FALSE(Key(HostEvent::kKeyEscape, HostEvent::kCharEscape))
        << "the editor has no cancel key: Escape goes on to the window";
    EXPECT_EQ(editor.BackColour(), kYellow);

    // Drawn wrapped within its frame: 100 - 4 pixels take 19 five-pixel characters.
    EditorSetText(editor, "a long line that wraps twice over here");
    // "a long line that" has 16 characters, and " wraps" would make 22, over the 19 that fit.
    // "wraps twice over" has 16 too, and " here" would make 21.
    HeadlessPort port;
    Front().Render(view->Key(), port);
    std::vector<std::string> lines;
    for (const HeadlessPort::Op& op : port.Ops()) {
        // The edit field above is drawn in the same window, so only text from y 40 down, where the
        // editor starts, is collected.
        if (op.kind == HeadlessPort::OpKind::kText && op.rect.top >= 40) {
            lines.push_back(op.text);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a long line that", "wraps twice over", "here"}));
}

}  // namespace
}  // namespace vel::test
