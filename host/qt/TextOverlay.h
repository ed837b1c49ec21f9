#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

#include <velcore/HostEditField.h>
#include <velcore/HostView.h>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vel::qt {

class QtFrontEnd;
class ViewWidget;

// A native editor over one of the core's edit fields or text editors: a QLineEdit
// for a one-line field, a QPlainTextEdit for a text editor. The model is the truth:
// the overlay shows its text, selection, font, colours and frame, reports the user's
// editing (HostEditField::UserEdited) and hands the keys the model acts on (Enter,
// Escape, Tab, keypad Enter) to the window as key events.
class TextOverlay : public QObject {
public:
    TextOverlay(HostEditField& field, ViewWidget& parent, QtFrontEnd& front);
    ~TextOverlay() override;

    // The field went: nothing of it may be touched again.
    void Detach();
    ViewKey Key() const { return key_; }
    QWidget* Editor() const;

    // The model changed from the core's side.
    void Sync();

    // The model's text with its line ends as the widget shows them, and back.
    static QString ToWidgetText(const std::string& text, bool multiLine);
    static std::string ToModelText(const QString& text, bool multiLine);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UserChanged();
    QString WidgetText() const;
    // A position in the widget's text as a byte offset into the model's text.
    size_t ModelOffset(const QString& text, int position) const;
    int WidgetPosition(const std::string& text, size_t offset) const;

    HostEditField* field_;
    ViewKey key_;
    QtFrontEnd& front_;
    bool multiLine_;
    QPointer<QLineEdit> line_;
    QPointer<QPlainTextEdit> text_;
    bool syncing_ = false;
};

}  // namespace vel::qt
