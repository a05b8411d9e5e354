#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace pelmar {

// Small factories for the pages: each control gets its code name as objectName.
// A control array entry is named "<name>_<index>".
QString arrayName(const char* name, int index);

QLabel* caption(const QString& text, const QString& name = {});
QCheckBox* checkBox(const QString& name, const QString& text = {});
QLineEdit* textBox(const QString& name, const QString& text = {});
QComboBox* listBox(const QString& name, const QStringList& items);
QPushButton* button(const QString& name, const QString& text);
// Turns off the dialog's default button, which Enter in a grid or box would press by surprise
// (its first button, "בחר בכולם"; Cancel, after a sort). Call once the buttons are in it.
void withoutDefaultButton(QDialog& dialog);

// A box for a code, a number, an address or an expression: left to right in the right-to-left
// window.
QLineEdit* leftToRightBox(const QString& name);

// A box for a message of several lines. Its paragraphs run right to left, as the window does:
// left to itself, Qt sets each one by its own first letter.
QPlainTextEdit* messageBox(const QString& name, const QString& text = {});

// A left-to-right box for a path or a server, wide enough to show a usual path whole.
QLineEdit* pathBox(const QString& name);

// A box for a number of a few digits, no wider than one.
QLineEdit* numberBox(const QString& name, const QString& text = {});

// The width a window needs to show its title whole beside the frame's buttons.
int titleWidth(const QWidget& window);

// Gives a dialog, once its controls are laid out, a size that shows every text: at least what
// its layout asks for, and wide enough for its title beside the frame's buttons.
void fitToTexts(QDialog& dialog);

// The button that opens a file dialog: a yellow folder, the sign the messages refer to
// ("התיקיה הצהובה"). The icon needs Qt's SVG plugin at run time.
QToolButton* folderButton(const QString& name, const QString& toolTip = {});

// A titled group whose content is laid out on a grid.
QGroupBox* groupBox(const QString& title, QGridLayout*& grid);

// Runs disable (a wait turning its buttons off) and returns what gives the focus back to the
// widget of window that had it. Qt passes the focus on from each control disabled, and it would
// end on whatever comes next (a Cancel, a Save) for an Enter or a Space to press. The focus goes
// back only from where Qt left it (one the user or a page switch has moved meanwhile stays), and
// only to a widget still shown (not on a page the user has turned from).
std::function<void()> disablingKeepsFocus(const QWidget& window, const std::function<void()>& disable);

}  // namespace pelmar
