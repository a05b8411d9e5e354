#include "window/widgets/Captions.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// A caption as a name: without its mnemonic sign and its closing colon; empty for no caption.
QString nameOf(const QString& caption)
{
    QString name = QString(caption).remove(u'&').trimmed();
    while (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void nameIfNone(QWidget* control, const QString& name)
{
    if (!control->accessibleName().isEmpty() || name.isEmpty())
        return;
    control->setAccessibleName(name);
    // An editable list's box is a control of its own to a screen reader.
    if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit())
        list->lineEdit()->setAccessibleName(name);
}

QString captionText(QWidget* widget)
{
    auto* label = qobject_cast<QLabel*>(widget);
    return label ? nameOf(label->text()) : QString();
}

// A control a caption names: one that takes a value, not a button with a text of its own.
bool takesAValue(QWidget* widget)
{
    return widget && !qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget);
}

bool textlessButton(QWidget* widget)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button && button->text().isEmpty();
}

// The widgets of one row, in reading order. A second caption of a row ("עד:") names its control
// with the row's first one, so that "from" and "to" boxes are told apart.
void nameAlong(const QList<QWidget*>& row)
{
    QString first;
    for (qsizetype i = 0; i < row.size(); ++i) {
        QWidget* cell = row[i];
        QWidget* next = i + 1 < row.size() ? row[i + 1] : nullptr;
        const QString caption = captionText(cell);
        if (auto* button = qobject_cast<QAbstractButton*>(cell)) {
            if (button->text().isEmpty())
                nameIfNone(button, captionText(next));
            else if (takesAValue(next))
                nameIfNone(next, nameOf(button->text()));
        } else if (!caption.isEmpty() && (takesAValue(next) || textlessButton(next))) {
            static_cast<QLabel*>(cell)->setBuddy(next);
            nameIfNone(next, first.isEmpty() ? caption : first + u" – "_s + caption);
        }
        if (first.isEmpty())
            first = caption;
    }
}

void nameInLayout(QLayout* layout)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            QList<QWidget*> cells;
            for (int column = 0; column < grid->columnCount(); ++column) {
                const QLayoutItem* item = grid->itemAtPosition(row, column);
                QWidget* widget = item ? item->widget() : nullptr;
                if (widget && (cells.isEmpty() || cells.last() != widget))
                    cells << widget;
            }
            nameAlong(cells);
        }
    } else if (qobject_cast<QBoxLayout*>(layout)) {
        QList<QWidget*> cells;
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* widget = layout->itemAt(i)->widget())
                cells << widget;
        }
        nameAlong(cells);
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* inner = layout->itemAt(i)->layout())
            nameInLayout(inner);
    }
}

}  // namespace

void nameControlsByCaptions(QWidget& root)
{
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        if (widget->layout())
            nameInLayout(widget->layout());
    }
    // What no caption named says its tool tip ("תאור השולח", the folder buttons).
    for (QWidget* widget : widgets)
        nameIfNone(widget, widget->toolTip());
}

}  // namespace pelmar
