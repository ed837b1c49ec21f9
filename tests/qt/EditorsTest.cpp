// Native editors over the core's edit fields and text editors.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Gestures.h"
#include "QtFixture.h"
#include "TextOverlay.h"
#include "velcore/HostEditField.h"
#include "velcore/HostTextEditor.h"
#include "velcore/RectMath.h"

namespace vel::qt::test {
namespace {

// Holds one edit field and one text editor whose rectangles do not overlap, so EditorOver can tell
// their native widgets apart by geometry. The field's two callbacks only count, which lets a test
// check how often Enter and Escape reached the owner.
class FieldView : public HostView {
public:
    FieldView(HostDocument& doc, const ResourceModule* module) : HostView(doc, module, 2000, {}) {
        field = &MakePane<HostEditField>(MakeRect(10, 10, 200, 28), "start");
        editor = &CreateTextEditor(Content(), MakeRect(10, 40, 290, 190),
                                   HostFont{"Application", 9, 0}, kBlack, kYellow);
        field->onCommit = [this] { ++commits; };
        field->onCancel = [this] { ++cancels; };
    }
    HostEditField* field;
    HostTextEditor* editor;
    int commits = 0;
    int cancels = 0;
};

class EditorsTest : public QtTest {
protected:
    // Searches the window's content widget for an editor of the wanted type whose geometry matches
    // the field's frame exactly. A frame stores edges while QRect takes a size, so the field at
    // 10, 10, 200, 28 is looked for as QRect(10, 10, 190, 18). The result is null when nothing
    // matches, so callers assert on it before use.
    template <typename Editor>
    Editor* EditorOver(FieldView& view, const HostEditField& field) {
        for (Editor* editor : WindowOf(view).Content().findChildren<Editor*>()) {
            if (editor->geometry() == QRect(field.Frame().left, field.Frame().top,
                                            field.Frame().Width(), field.Frame().Height())) {
                return editor;
            }
        }
        return nullptr;
    }
};

TEST_F(EditorsTest, ALineEditShowsTheFieldAndTheUsersEditingReachesTheModel) {
    FieldView& view = Open<FieldView>();
    QLineEdit* line = EditorOver<QLineEdit>(view, *view.field);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "start");

    view.field->SetText("from the core");
    EXPECT_EQ(line->text(), "from the core");

    line->setFocus();
    line->selectAll();
    // QLineEdit::insert replaces the selection, so after selectAll nothing of the old text
    // remains.
    line->insert("typed é");
    EXPECT_EQ(view.field->Text(), "typed é");
    // The model counts its selection in bytes of UTF-8: the text has 7 characters, but é takes two
    // bytes, so the caret stands at 8.
    EXPECT_EQ(view.field->SelectionStart(), std::string("typed é").size());

    // The model's limits hold: what it refuses does not stay in the widget.
    view.field->SetMaxLength(5);
    view.field->SetAllowedCharacters("0123456789");
    view.field->SetText("");
    // The letter is refused and the six digits left are cut at the limit of 5, which gives 12345
    // in the model and in the widget.
    line->insert("12a3456");
    EXPECT_EQ(view.field->Text(), "12345");
    EXPECT_EQ(line->text(), "12345");
}

TEST_F(EditorsTest, EnterAndEscapeGoToTheFieldsOwner) {
    FieldView& view = Open<FieldView>();
    QLineEdit* line = EditorOver<QLineEdit>(view, *view.field);
    ASSERT_NE(line, nullptr);
    view.field->TakeFocus();
    EXPECT_EQ(QApplication::focusWidget(), line);
    // Return and the keypad's Enter are separate Qt keys, and both must commit, hence two commits
    // below.
    Gestures::Key(*line, QKeyCombination(Qt::Key_Return));
    Gestures::Key(*line, QKeyCombination(Qt::Key_Enter));
    Gestures::Key(*line, QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(view.commits, 2);
    EXPECT_EQ(view.cancels, 1);
}

TEST_F(EditorsTest, ATextEditorShowsLinesAndKeepsCarriageReturnsInTheModel) {
    FieldView& view = Open<FieldView>();
    QPlainTextEdit* text = EditorOver<QPlainTextEdit>(view, *view.editor);
    ASSERT_NE(text, nullptr);
    EditorSetText(*view.editor, "one\r\ntwo");
    EXPECT_EQ(text->toPlainText(), "one\ntwo");
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(Qt::yellow));

    text->setFocus();
    text->moveCursor(QTextCursor::End);
    text->insertPlainText("\nthree");
    EXPECT_EQ(EditorGetText(*view.editor), "one\r\ntwo\r\nthree");
    // The end is an offset into the model's text, carriage returns included: 15 here, where the
    // widget's own text has just 13 characters.
    EXPECT_EQ(view.editor->SelectionEnd(), EditorGetText(*view.editor).size());

    // The editor goes with its pane.
    view.Content().RemovePane(*view.editor);
    // Settle also delivers deferred deletions, so a widget released with deleteLater is gone
    // before the count.
    Settle();
    EXPECT_EQ(WindowOf(view).Content().findChildren<QPlainTextEdit*>().size(), 0);
}

TEST(TextOverlayText, LineEndsConvertBothWays) {
    struct Case {
        const char* model;
        const char* widget;
    } cases[] = {{"", ""}, {"a\r\nb", "a\nb"}, {"\r\n\r\n", "\n\n"}, {"ü\r\nß", "ü\nß"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(TextOverlay::ToWidgetText(c.model, true), QString::fromUtf8(c.widget));
        EXPECT_EQ(TextOverlay::ToModelText(QString::fromUtf8(c.widget), true), c.model);
    }
    // With false as the second argument the line end passes through unchanged, with no carriage
    // return added.
    EXPECT_EQ(TextOverlay::ToModelText("a\nb", false), "a\nb");
}

}  // namespace
}  // namespace vel::qt::test
