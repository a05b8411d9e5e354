#include "support/ui/WindowFixture.h"
#include "window/dialogs/GroupPickers.h"
#include "window/dialogs/LabelStyleDialog.h"
#include "window/dialogs/LogonDialog.h"
#include "window/dialogs/SelectByFileDialog.h"
#include "window/dialogs/SelectCardDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The controls a person works with; a screen reader must be able to say each one's name.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::PageTab: return true;
    default: return false;
    }
}

// The name of a control of the program's own: the one it was given, else its own text. Qt's
// fallbacks (a group's title, a list's current entry) are no name.
QString ownName(QWidget* control)
{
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
    auto* control = qobject_cast<QWidget*>(node->object());
    const bool own = control && !control->objectName().isEmpty() && !control->objectName().startsWith(u"qt_"_s)
        && !control->objectName().startsWith(u"Scroll"_s);
    if (own && isControl(node->role()) && ownName(control).isEmpty())
        nameless << control->objectName();
    for (int i = 0; i < node->childCount(); ++i)
        collectNameless(node->child(i), nameless);
}

TEST_F(MainCardTest, EveryControlOfEveryPageHasANameAScreenReaderCanSay)
{
    QStringList nameless;
    collectNameless(QAccessible::queryAccessibleInterface(card.get()), nameless);
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(u", "_s).toStdString();
    const std::pair<const char*, QString> named[] = {
        {"txtRows", u"שורות"_s}, {"TxtToCrd", u"מכרטיס – עד"_s}, {"txtEmailGroupSize", u"דיוור בקבוצות של"_s},
        {"txtEmailFromDesc", u"תאור השולח"_s}, {"ChkDates", u"מתאריך"_s}, {"CmdDir_2", u"בחירת קובץ מצורף"_s}};
    for (const auto& [name, text] : named)
        EXPECT_EQ(card->findChild<QWidget*>(QLatin1String(name))->accessibleName(), text) << name;
}

TEST_F(MainCardTest, ARunIsStartedAndStoppedFromTheKeyboardAlone)
{
    // The keys themselves reach the buttons through the desktop's shortcut map, which the
    // offscreen platform does not run; the buttons say which keys are theirs.
    EXPECT_EQ(c().CmdLabPrev->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(c().cmdStop->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(c().CmdLabPrev->toolTip().contains(u"F5"_s));
    EXPECT_EQ(c().CmdLabPrev->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "and Tab reaches them";
}

TEST_F(MainCardTest, EveryControlOfEveryDialogHasANameToo)
{
    const Services services{messages, browser, files, *store, database};
    SelectCardDialog cards(services, state, [](const QString&) {});
    CardGroupDialog groups(services, state, {});
    QryGroupDialog properties(services, state, {});
    SelectByFileDialog file(services, state);
    LogonDialog logon(services, state);
    LabelStyleDialog styles(*store, messages, state.LabelDefs);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&cards, &groups, &properties, &file, &logon, &styles}) {
        QStringList nameless;
        collectNameless(QAccessible::queryAccessibleInterface(dialog), nameless);
        EXPECT_TRUE(nameless.isEmpty()) << dialog->objectName().toStdString() << ": "
                                        << nameless.join(u", "_s).toStdString();
    }
}

}  // namespace
}  // namespace pelmar::test
