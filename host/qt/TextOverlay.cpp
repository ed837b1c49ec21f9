/*
 * Lays a native Qt editor over an edit field of the core and keeps the two in step. Sync carries
 * the field's look, text and selection to the widget; UserChanged carries the user's edits back,
 * with syncing_ keeping the first from setting off the second. The two sides count differently:
 * the field in bytes of UTF-8 with "\r\n" line ends, the widget in UTF-16 units with "\n", so
 * offsets are converted on the way. Once Detach has cleared field_, Sync and UserChanged do
 * nothing and the event filter leaves events alone.
 */
#include "TextOverlay.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <velcore/HostDesktop.h>
#include <velcore/HostView.h>

#include "FontBook.h"
#include "KeyMapping.h"
#include "QtFrontEnd.h"
#include "QtPort.h"
#include "ViewWidget.h"

namespace vel::qt {

TextOverlay::TextOverlay(HostEditField& field, ViewWidget& parent, QtFrontEnd& front)
    : QObject(&parent),
      field_(&field),
      key_(field.View().Key()),
      front_(front),
      multiLine_(field.IsMultiLine()) {
    if (multiLine_) {
        text_ = new QPlainTextEdit(&parent);
        text_->setFrameShape(QFrame::NoFrame);
        text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Lines wrap at the editor's width: there is nothing to scroll sideways to.
        text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text_->setTabChangesFocus(true);
        text_->document()->setDocumentMargin(1);
        text_->installEventFilter(this);
        connect(text_, &QPlainTextEdit::textChanged, this, [this] { UserChanged(); });
        connect(text_, &QPlainTextEdit::cursorPositionChanged, this, [this] { UserChanged(); });
    } else {
        line_ = new QLineEdit(&parent);
        line_->setFrame(false);
        line_->setTextMargins(1, 0, 1, 0);
        line_->installEventFilter(this);
        // One keystroke can emit more than one of these signals, so UserChanged must bear being
        // run repeatedly for the same edit.
        connect(line_, &QLineEdit::textChanged, this, [this] { UserChanged(); });
        connect(line_, &QLineEdit::cursorPositionChanged, this, [this] { UserChanged(); });
        connect(line_, &QLineEdit::selectionChanged, this, [this] { UserChanged(); });
    }
    Sync();
}

TextOverlay::~TextOverlay() {
    // The editor is a child of the view widget and not of this object, so it would otherwise stay
    // behind.
    delete Editor();
}

QWidget* TextOverlay::Editor() const {
    return multiLine_ ? static_cast<QWidget*>(text_.data()) : static_cast<QWidget*>(line_.data());
}

// The field is cleared before the editor is hidden, because hiding can move the focus and send
// events, which must no longer reach the field.
void TextOverlay::Detach() {
    field_ = nullptr;
    if (QWidget* editor = Editor()) {
        editor->hide();
    }
}

QString TextOverlay::ToWidgetText(const std::string& text, bool multiLine) {
    QString result = QString::fromStdString(text);
    if (multiLine) {
        // Pairs are replaced before single "\r" characters; the other way round, each "\r\n" would
        // turn into two line breaks.
        result.replace("\r\n", "\n");
        result.replace('\r', '\n');
    }
    return result;
}

std::string TextOverlay::ToModelText(const QString& text, bool multiLine) {
    if (!multiLine) {
        return text.toStdString();
    }
    QString model = text;
    model.replace(QChar::ParagraphSeparator, '\n');
    model.replace("\n", "\r\n");
    return model.toStdString();
}

QString TextOverlay::WidgetText() const {
    return multiLine_ ? text_->toPlainText() : line_->text();
}

// Converts the text up to the position and measures the result: in "é\nx", position 2 becomes
// offset 4, two bytes for the letter and two for the line end.
size_t TextOverlay::ModelOffset(const QString& text, int position) const {
    return ToModelText(text.left(position), multiLine_).size();
}

// The reverse of ModelOffset, with offsets past the end cut to the end. In "é\r\nx" offset 4 gives
// position 2, and so does offset 3, which falls between "\r" and "\n".
int TextOverlay::WidgetPosition(const std::string& text, size_t offset) const {
    return int(ToWidgetText(text.substr(0, std::min(offset, text.size())), multiLine_).size());
}

void TextOverlay::Sync() {
    QWidget* editor = Editor();
    if (field_ == nullptr || editor == nullptr) {
        return;
    }
    // The setters below emit the signals connected in the constructor; without this flag,
    // half-updated text and selection would be written back to the field.
    syncing_ = true;
    const Rect frame = field_->Frame();
    editor->setGeometry(QtPort::ToQRect(frame));
    editor->setVisible(field_->IsVisible());
    editor->setEnabled(field_->IsEnabled());
    editor->setFont(FontBook::Font(field_->Font()));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, QtPort::ToQColor(field_->BackColour()));
    palette.setColor(QPalette::Text, QtPort::ToQColor(field_->TextColour()));
    editor->setPalette(palette);

    const std::string& text = field_->Text();
    const QString shown = ToWidgetText(text, multiLine_);
    const int start = WidgetPosition(text, field_->SelectionStart());
    const int end = WidgetPosition(text, field_->SelectionEnd());
    if (multiLine_) {
        // Setting the text clears the undo history and moves the cursor, so it is done only when
        // the text differs.
        if (text_->toPlainText() != shown) {
            text_->setPlainText(shown);
        }
        // The anchor goes to the start and the cursor to the end, so a selection made backwards
        // comes back with its cursor at the end.
        QTextCursor cursor = text_->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text_->setTextCursor(cursor);
    } else {
        if (line_->text() != shown) {
            line_->setText(shown);
        }
        if (start == end) {
            line_->setCursorPosition(end);
        } else {
            line_->setSelection(start, end - start);
        }
    }
    syncing_ = false;
}

void TextOverlay::UserChanged() {
    if (syncing_ || field_ == nullptr) {
        return;
    }
    const QString text = WidgetText();
    int start = 0;
    int end = 0;
    if (multiLine_) {
        const QTextCursor cursor = text_->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    } else if (line_->hasSelectedText()) {
        start = line_->selectionStart();
        end = start + int(line_->selectedText().size());
    } else {
        start = end = line_->cursorPosition();
    }
    const std::string model = ToModelText(text, multiLine_);
    const ViewKey key = key_;
    // UserEdited runs code of the core that may detach this overlay or close the view, so field
    // and key are kept to check afterwards that both are still there.
    HostEditField* field = field_;
    field->UserEdited(model, ModelOffset(text, start), ModelOffset(text, end));
    // The model may have refused characters or cut the text; the widget follows it.
    if (field_ == field && TheDesktop().FindView(key) != nullptr) {
        // If the user typed "abcd" and the field kept "abc", the texts differ and Sync puts "abc"
        // back into the widget.
        if (field_->Text() != model) {
            Sync();
        }
    }
    front_.AfterInput();
}

bool TextOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (field_ == nullptr || watched != Editor()) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        // Focus given while the window is being shown is not the user's.
        if (!QtFrontEnd::SelectShown(key_)) {
            return false;
        }
        // The field is tested again because SelectShown has run since the first test. Returning
        // false lets the editor handle the focus event as well.
        if (field_ != nullptr && !field_->HasFocus()) {
            field_->TakeFocus();
        }
        front_.AfterInput();
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    // These keys belong to the view rather than to the editor. Return stays with a multi-line
    // editor, where it starts a new line, while the keypad's Enter is handed over in both kinds.
    const bool handsOver = key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                           key == Qt::Key_Enter || (!multiLine_ && key == Qt::Key_Return);
    if (!handsOver) {
        return false;
    }
    if (const std::optional<HostEvent> hostKey = KeyMapping::ToHost(*keyEvent)) {
        TheDesktop().Deliver(key_, *hostKey);
        front_.AfterInput();
    }
    // The key is consumed even when it has no counterpart in the core, so the editor does not act
    // on it as well.
    return true;
}

}  // namespace vel::qt
