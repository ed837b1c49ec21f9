/*
 * Builds Qt mouse and key events and delivers them straight to a widget with sendEvent, which
 * returns only when the handlers have run. A handler may therefore delete the widget between two
 * steps of a gesture, so the gestures made of several events hold it in a QPointer and stop, or
 * look for another receiver, once it is gone.
 */
#include "Gestures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "KeyMapping.h"

namespace vel::qt {
namespace {

// button is the one that caused the event, buttons those held once it has happened: a release
// therefore names the left button but holds none, and a move names none.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(widget.mapToGlobal(at)), button,
                      buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// Qt names letter keys by their capitals, so 'a' becomes Key_A. Characters without a case here use
// their own code as the key, as Qt does for printable Latin-1.
Qt::Key KeyOfCharacter(char32_t character) {
    if (character >= 'a' && character <= 'z') {
        return Qt::Key(Qt::Key_A + int(character - 'a'));
    }
    if (character == '\r' || character == '\n') {
        return Qt::Key_Return;
    }
    if (character == '\t') {
        return Qt::Key_Tab;
    }
    return Qt::Key(character);
}

}  // namespace

QWidget& Gestures::WidgetAt(QWidget& top, QPoint point, QPoint& local) {
    QWidget* child = top.childAt(point);
    // No child there: the point lies on top itself or outside it, and top takes the event.
    if (child == nullptr) {
        local = point;
        return top;
    }
    local = child->mapFrom(&top, point);
    return *child;
}

void Gestures::Press(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers) {
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void Gestures::Release(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers) {
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

void Gestures::Move(QWidget& widget, QPoint at, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, buttons, modifiers);
}

void Gestures::Click(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers) {
    QPointer<QWidget> guard(&widget);
    Press(widget, at, modifiers);
    if (guard) {
        Release(widget, at, modifiers);
    }
}

// The guard is tested again after each step, since the first click alone may close the widget.
void Gestures::DoubleClick(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers) {
    QPointer<QWidget> guard(&widget);
    Click(widget, at, modifiers);
    if (guard) {
        SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton,
                  modifiers);
    }
    if (guard) {
        Release(widget, at, modifiers);
    }
}

void Gestures::Key(QWidget& target, QKeyCombination key) {
    QPointer<QWidget> guard(&target);
    const QString text = KeyMapping::TextOf(key);
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
    QApplication::sendEvent(&target, &press);
    // The press may have deleted the target, as Return in a closing dialog can.
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
        QApplication::sendEvent(guard.data(), &release);
    }
}

void Gestures::Type(QWidget& target, const QString& text) {
    QPointer<QWidget> guard(&target);
    for (char32_t character : text.toUcs4()) {
        // The focus may move while typing (a field opens), but within the window typed
        // into: the window system gives keys to that window.
        QWidget* focus = QApplication::focusWidget();
        // The focus widget is taken if it shares the target's window, otherwise the target itself.
        // Once the target is gone, whichever widget has the focus gets the rest, and without one
        // typing ends.
        QWidget* receiver =
            focus != nullptr && (guard == nullptr || focus->window() == guard->window())
                ? focus
                : guard.data();
        if (receiver == nullptr) {
            return;
        }
        const QString typed = QString::fromUcs4(&character, 1);
        const bool upper = QChar::isUpper(character);
        const Qt::KeyboardModifiers modifiers = upper ? Qt::ShiftModifier : Qt::NoModifier;
        // 'A' is sent as Key_A with Shift and the text "A", 'a' as Key_A without Shift and the
        // text "a".
        const Qt::Key key = KeyOfCharacter(QChar::toLower(character));
        // A line feed is typed as the Return key, whose text is a carriage return.
        QKeyEvent press(QEvent::KeyPress, key, modifiers,
                        character == '\n' ? QString("\r") : typed);
        QApplication::sendEvent(receiver, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        // Compares pointers only, so a receiver deleted by the press is never touched. One that
        // does not hold the focus gets no release.
        if (QApplication::focusWidget() == receiver) {
            QApplication::sendEvent(receiver, &release);
        }
    }
}

}  // namespace vel::qt
