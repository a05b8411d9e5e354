#include "window/widgets/ClickableLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace pelmar {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setStyleSheet(u"QLabel:focus { border: 1px dotted palette(highlight); }"_s);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event)
{
    const bool activates
        = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (!activates || held != Qt::NoModifier)
        return QLabel::keyPressEvent(event);
    if (event->isAutoRepeat())
        return;  // a key held down is one click
    emit clicked();
    emit doubleClicked();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool secondOfDouble = sinceClick_.isValid() && sinceClick_.elapsed() < QApplication::doubleClickInterval();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !secondOfDouble) {
        sinceClick_.start();
        emit clicked();
    } else if (!secondOfDouble) {
        sinceClick_.invalidate();
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

}  // namespace pelmar
