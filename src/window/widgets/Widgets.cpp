#include "window/widgets/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>

#include <limits>

namespace pelmar {

QString arrayName(const char* name, int index)
{
    return QLatin1String(name) + u'_' + QString::number(index);
}

QLabel* caption(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QCheckBox* checkBox(const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    return box;
}

QLineEdit* textBox(const QString& name, const QString& text)
{
    auto* edit = new QLineEdit;
    // No cut at Qt's 32,767 characters: a text too long for its use is refused by name where it
    // is used, never shortened unseen.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(text);
    edit->setObjectName(name);
    return edit;
}

QPlainTextEdit* messageBox(const QString& name, const QString& text)
{
    auto* box = new QPlainTextEdit(text);
    box->setObjectName(name);
    // Tab moves on, as in every other box: a tab typed into a message is never meant, and makes
    // an SMS Unicode, at 70 characters a part.
    box->setTabChangesFocus(true);
    QTextOption option = box->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    box->document()->setDefaultTextOption(option);
    return box;
}

QComboBox* listBox(const QString& name, const QStringList& items)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

QPushButton* button(const QString& name, const QString& text)
{
    auto* push = new QPushButton(text);
    push->setObjectName(name);
    return push;
}

void withoutDefaultButton(QDialog& dialog)
{
    for (QPushButton* any : dialog.findChildren<QPushButton*>())
        any->setAutoDefault(false);
}

QGroupBox* groupBox(const QString& title, QGridLayout*& grid)
{
    auto* group = new QGroupBox(title);
    grid = new QGridLayout(group);
    return group;
}

QLineEdit* leftToRightBox(const QString& name)
{
    QLineEdit* box = textBox(name);
    box->setLayoutDirection(Qt::LeftToRight);
    return box;
}

QLineEdit* pathBox(const QString& name)
{
    QLineEdit* box = leftToRightBox(name);
    // Room for a usual path of some forty characters. Not averageCharWidth(): some fonts (DejaVu
    // Sans) give a figure well under the width of the lower-case letters paths are made of.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(40, u'n')));
    return box;
}

QLineEdit* numberBox(const QString& name, const QString& text)
{
    QLineEdit* box = textBox(name, text);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(u'0') * 8 + 16);
    return box;
}

int titleWidth(const QWidget& window)
{
    // The frame shows an icon and three buttons beside the title, in a font close to the window's.
    constexpr int kFrameButtons = 160;
    return window.fontMetrics().horizontalAdvance(window.windowTitle()) + kFrameButtons;
}

void fitToTexts(QDialog& dialog)
{
    QSize wanted = dialog.sizeHint().expandedTo(QSize(titleWidth(dialog), 0));
    if (dialog.testAttribute(Qt::WA_Resized))
        wanted = wanted.expandedTo(dialog.size());
    dialog.resize(wanted);
}

QToolButton* folderButton(const QString& name, const QString& toolTip)
{
    auto* pick = new QToolButton;
    pick->setObjectName(name);
    pick->setIcon(QIcon(QStringLiteral(":/pelmar/folder.svg")));
    pick->setToolTip(toolTip);
    return pick;
}

std::function<void()> disablingKeepsFocus(const QWidget& window, const std::function<void()>& disable)
{
    const QPointer<QWidget> focused = window.focusWidget();
    disable();
    const QPointer<QWidget> passedTo = window.focusWidget();
    return [owner = QPointer<const QWidget>(&window), focused, passedTo] {
        if (owner && focused && focused->isVisible() && owner->focusWidget() == passedTo)
            focused->setFocus();
    };
}

}  // namespace pelmar
