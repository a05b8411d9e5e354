#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <initializer_list>

namespace pelmar::test {

// Sends the left-button events of a click as the window system delivers them, at a point of
// target: a click is press, release; a double click is press, release, double click, release.
inline void mouse(QWidget* target, QPoint at, std::initializer_list<QEvent::Type> events)
{
    for (const QEvent::Type type : events) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
}

inline void click(QWidget* target, QPoint at)
{
    mouse(target, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

inline void doubleClick(QWidget* target, QPoint at)
{
    mouse(target, at,
          {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
           QEvent::MouseButtonRelease});
}

// Sends the press of a key, without modifiers, to target.
inline void pressKey(QWidget* target, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace pelmar::test
