/*
 * Checks how the window and its dialogs look and read aloud. Every control a person works with
 * needs a name a screen reader can say, and each dialog must be at least as wide as its title with
 * its labels and buttons whole. Path boxes must fit a usual path and grow with the dialog, and run
 * and stop need keyboard shortcuts. The file also checks the right-to-left Hebrew setup and the
 * QtMessages and QtFileDialogs seams, driving their modal dialogs with ModalCloser. isControl,
 * ownName and collectNameless together walk Qt's accessible tree.
 */
#include "common/UserText.h"
#include "support/ui/WindowFixture.h"
#include "window/dialogs/GroupPickers.h"
#include "window/dialogs/LabelStyleDialog.h"
#include "window/dialogs/LogonDialog.h"
#include "window/dialogs/SelectByFileDialog.h"
#include "window/dialogs/SelectCardDialog.h"
#include "window/widgets/HebrewLook.h"
#include "window/widgets/QtSeams.h"
#include "window/widgets/Widgets.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QSet>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The controls a person works with; a screen reader must be able to say each one's name.
bool isControl(QAccessible::Role role)
{
    // Only these roles count as controls; labels, groups and other roles are not checked.
    return QSet{QAccessible::EditableText, QAccessible::ComboBox, QAccessible::CheckBox, QAccessible::RadioButton,
                QAccessible::Button,       QAccessible::SpinBox,  QAccessible::Table,    QAccessible::PageTab}
        .contains(role);
}

// The name of a control of the program's own: the one it was given, else its own text. Qt's
// fallbacks (a group's title, a list's current entry) are no name.
QString ownName(QWidget* control)
{
    // A set accessible name wins; failing that, only a button's text counts, with the mnemonic
    // ampersand removed and spaces trimmed, so &Save gives Save; any other widget gives an empty
    // name.
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    auto* button = qobject_cast<QAbstractButton*>(control);
    return button ? button->text().remove(u'&').trimmed() : QString();
}

// The program's controls under node (Qt's own parts aside) that have no name, by object name.
void collectNameless(QAccessibleInterface* node, QStringList& nameless)
{
    if (!node)
        return;
    // Widgets with no object name, or named qt_ or Scroll, are Qt's own parts and are not checked,
    // though their children are still walked.
    auto* control = qobject_cast<QWidget*>(node->object());
    const bool own = control && !control->objectName().isEmpty() && !control->objectName().startsWith(u"qt_"_s)
        && !control->objectName().startsWith(u"Scroll"_s);
    if (own && isControl(node->role()) && ownName(control).isEmpty())
        nameless << control->objectName();
    // Every child is walked whatever its parent was, so nested controls are reached.
    for (int i = 0; i < node->childCount(); ++i)
        collectNameless(node->child(i), nameless);
}

// The window, and every dialog a user can open from it as it opens.
using Look = MainCardTest;

TEST_F(Look, EveryControlHasANameAScreenReaderCanSayAndEveryDialogOpensShowingItsTextsAndAUsualPathWhole)
{
    QStringList nameless;
    // The card is walked first and then each dialog before it is shown, all into one list that is
    // checked at the end.
    collectNameless(QAccessible::queryAccessibleInterface(card.get()), nameless);
    const QString usualPath = u"/home/dana/Documents/customers-2026.txt"_s;
    // Each dialog is built with the fixture's services and state; the card picker's callback does
    // nothing.
    const std::unique_ptr<QDialog> dialogs[]
        = {std::make_unique<LogonDialog>(services(), state),
           std::make_unique<SelectByFileDialog>(services(), state),
           std::make_unique<SelectCardDialog>(services(), state, [](const QString&) {}),
           std::make_unique<CardGroupDialog>(services(), state, QString()),
           std::make_unique<QryGroupDialog>(services(), state, QString()),
           std::make_unique<LabelStyleDialog>(*store, messages, state.LabelDefs)};
    for (const std::unique_ptr<QDialog>& dialog : dialogs) {
        collectNameless(QAccessible::queryAccessibleInterface(dialog.get()), nameless);
        dialog->show();
        const std::string name = dialog->objectName().toStdString();
        // titleWidth gives the width the window title needs; the dialog must be at least that wide
        // so the title is not cut.
        EXPECT_GE(dialog->width(), titleWidth(*dialog)) << name;
        for (const QWidget* text : dialog->findChildren<QWidget*>()) {
            // Only visible labels and buttons are checked against their minimum size hint, so none
            // shows clipped text.
            if ((qobject_cast<const QLabel*>(text) || qobject_cast<const QAbstractButton*>(text))
                && text->isVisible()) {
                EXPECT_GE(text->width(), text->minimumSizeHint().width())
                    << name << " " << text->objectName().toStdString();
            }
        }
        // Only dialogs that have a server box or a file-name box take part in this check.
        for (const char* box : {"txtConnServer", "txtFileName"}) {
            QLineEdit* path = dialog->findChild<QLineEdit*>(QLatin1String(box));
            if (!path)
                continue;
            // The box must hold the whole usual path in its own font and then widen when the
            // dialog grows by 200 pixels; posted events are sent so the layout applies the new
            // size before the box is measured.
            EXPECT_GE(path->width(), path->fontMetrics().horizontalAdvance(usualPath)) << name;
            const int before = path->width();
            dialog->resize(dialog->width() + 200, dialog->height());
            QCoreApplication::sendPostedEvents();
            EXPECT_GT(path->width(), before) << name << ": a wider dialog gives the path more room";
        }
    }
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(u", "_s).toStdString();
    // These sample controls must carry exactly these accessible names.
    const std::pair<const char*, QString> named[] = {{"txtRows", u"שורות"_s},
                                                     {"TxtToCrd", u"מכרטיס – עד"_s},
                                                     {"txtEmailGroupSize", u"דיוור בקבוצות של"_s},
                                                     {"txtEmailFromDesc", u"תאור השולח"_s},
                                                     {"ChkDates", u"מתאריך"_s},
                                                     {"CmdDir_2", u"בחירת קובץ מצורף"_s}};
    for (const auto& [name, text] : named)
        EXPECT_EQ(card->findChild<QWidget*>(QLatin1String(name))->accessibleName(), text) << name;

    // A run is started and stopped from the keyboard alone. The keys themselves reach the buttons
    // through the desktop's shortcut map, which the offscreen platform does not run; the buttons
    // say which keys are theirs.
    EXPECT_EQ(c().CmdLabPrev->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(c().cmdStop->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(c().CmdLabPrev->toolTip().contains(u"F5"_s));
    // Tab focus must be among the run button's focus-policy flags.
    EXPECT_EQ(c().CmdLabPrev->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "and Tab reaches them";
}

TEST_F(Look, TheWindowSpeaksHebrewRightToLeftInTheHebrewLocaleWithPlainStandardButtons)
{
    // The default locale is saved here, and at the end it is restored and the translator removed,
    // so later tests do not run in Hebrew.
    const QLocale before;
    QTranslator hebrew;
    setHebrewLook(hebrew);
    EXPECT_EQ(QLocale().language(), QLocale::Hebrew);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove(u'&'), u"כן"_s)
        << "Qt's Hebrew translations are not installed";
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text().remove(u'&'), u"לא"_s);
    // The standard buttons show text only, with no icon.
    EXPECT_TRUE(buttons.button(QDialogButtonBox::Yes)->icon().isNull()) << "an icon pushed the text off centre";
    QCoreApplication::removeTranslator(&hebrew);
    QLocale::setDefault(before);
}

// The program's own seams over Qt: message boxes and file dialogs.
class QtSeams : public Isolated {};

TEST_F(QtSeams, AMessageShowsAsWrittenWithItsLongTitleWholeAndAThreeWayQuestionAnswersWithTheButtonPressed)
{
    using Answer = Messages::Answer;
    // press chooses the button the closer clicks; NoButton makes it reject the box instead, as
    // closing the box would.
    QMessageBox::StandardButton press = QMessageBox::Ok;
    QMessageBox::StandardButtons buttons;
    int shown = 0;
    int needed = 0;
    Qt::TextFormat format = Qt::AutoText;
    const ModalCloser closer([&](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        // Before answering, the closer records the box's width, the width its title needs, its
        // standard buttons and its text format.
        std::tie(shown, needed, buttons, format)
            = std::tuple{box.width(), titleWidth(box), box.standardButtons(), box.textFormat()};
        press == QMessageBox::NoButton ? box.reject() : box.button(press)->click();
    });
    QtMessages().information(u"ההגדרות לא נשמרו בקובץ ההגדרות של המשתמש"_s, u"אישור"_s);
    EXPECT_GT(needed, 0);
    EXPECT_GE(shown, needed);
    // Plain-text format shows markup characters literally.
    EXPECT_EQ(format, Qt::PlainText) << "a message quoting <img> or a server's <html> is shown as written";
    // Each standard button maps to its answer, and a rejected box counts as Cancel.
    const std::pair<QMessageBox::StandardButton, Answer> cases[] = {{QMessageBox::Yes, Answer::Yes},
                                                                    {QMessageBox::No, Answer::No},
                                                                    {QMessageBox::Cancel, Answer::Cancel},
                                                                    {QMessageBox::NoButton, Answer::Cancel}};
    for (const auto& [button, answer] : cases) {
        press = button;
        EXPECT_EQ(QtMessages().yesNoCancel(u"שאלה"_s, u"להמשיך?"_s), answer) << button;
        // Every three-way question offers exactly Yes, No and Cancel.
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
}

TEST_F(QtSeams, NoToCreatingTheFileGoesBackToTheSaveDialog)
{
    const QString wanted = path(u"numbers.txt"_s);
    QStringList seen;
    const ModalCloser driver([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            seen << u"question: "_s + box->text();
            EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
            box->button(QMessageBox::No)->click();
            return;
        }
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        seen << u"dialog"_s;
        // The third call is the save dialog shown again after No; rejecting it makes saveFile
        // return an empty string.
        if (seen.size() > 2)
            return dialog.reject();
        // The name box keeps its text through selectFile while it has the focus, which it may
        // have by now once the dialog is active (on a busy machine, before this runs).
        if (QWidget* focused = files->focusWidget())
            focused->clearFocus();
        files->selectFile(wanted);
        QMetaObject::invokeMethod(files, "accept");
    });
    QtFileDialogs dialogs;
    // The expected sequence is the dialog, the question answered No, then the dialog again; the
    // question quotes the path through isolated and its lines through isolatedLines.
    EXPECT_EQ(dialogs.saveFile(u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*"_s, 1, u"smslist"_s), QString());
    EXPECT_EQ(seen,
              (QStringList{u"dialog"_s,
                           u"question: "_s + isolatedLines(u"הקובץ %1 אינו קיים. ליצור אותו?"_s.arg(isolated(wanted))),
                           u"dialog"_s}));
}

}  // namespace
}  // namespace pelmar::test
