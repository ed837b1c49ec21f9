#pragma once

#include <QKeyCombination>
#include <QPoint>
#include <QString>

class QWidget;

namespace vel::qt {

// A user's gestures as the events Qt would deliver for them, sent to real widgets:
// how the scripted mode clicks, drags and types.
class Gestures {
public:
    // The deepest visible child of top under point (top's coordinates), with the
    // point in its coordinates.
    static QWidget& WidgetAt(QWidget& top, QPoint point, QPoint& local);

    static void Press(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers);
    static void Release(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers);
    static void Move(QWidget& widget, QPoint at, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers);
    static void Click(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers);
    // Press, release, double press, release: what a double click delivers.
    static void DoubleClick(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers);

    // To the widget with the keyboard focus (in the active window).
    static void Key(QWidget& target, QKeyCombination key);
    static void Type(QWidget& target, const QString& text);
};

}  // namespace vel::qt
