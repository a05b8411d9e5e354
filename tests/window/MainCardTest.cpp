#include "common/UserText.h"
#include "db/Connection.h"
#include "options/OptionBindings.h"
#include "support/KeyringDaemon.h"
#include "support/ui/WindowFixture.h"
#include "window/widgets/ClickableLabel.h"
#include "window/widgets/Tag.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// Changes a control the way the user would, to the text form given: a list that keeps a text
// (the label products) gets an entry holding it.
void change(QWidget* control, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (combo && combo->isEditable()) {
        combo->addItem(text, text);
        combo->setCurrentIndex(combo->count() - 1);
    } else if (combo) {
        combo->setCurrentIndex(text.toInt());
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        radio->setChecked(true);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(text == u"1"_s);
    }
}

TEST_F(MainCardTest, EveryOptionHasItsControlAndBothFollowEachOther)
{
    const QString condition = u"OCRD.CardCode IN ('x')"_s.leftJustified(40000);
    for (const auto& [key, value] : {std::pair{u"Rows"_s, u"12"_s},
                                     {u"OptOLE2"_s, u"True"_s},
                                     {u"DeptField"_s, u"1"_s},
                                     {u"SQLWhere"_s, condition}})
        param(key, value);
    card->UserControl_Initialize();
    EXPECT_EQ(text(u"txtSQLWhere"_s).size(), 40000) << "a long condition is kept whole";
    EXPECT_EQ(card->options().sqlWhereText, condition) << "the run sees the whole text and refuses it by name";
    EXPECT_EQ(text(u"txtRows"_s), u"12"_s) << "the loaded options are shown";
    EXPECT_TRUE(control<QRadioButton>(u"OptOLE_2"_s)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(u"OptOLE_1"_s)->isChecked());
    EXPECT_EQ(c().LblDept->text(), u"תפקיד"_s);
    EXPECT_EQ(c().SSTab1->currentIndex(), 4) << "the criteria page";
    EXPECT_TRUE(messages.boxes.isEmpty());

    for (const OptionBinding& binding : optionBindings()) {
        if (binding.kind == OptionKind::Tag)
            continue;
        auto* widget = card->findChild<QWidget*>(binding.control);
        ASSERT_NE(widget, nullptr) << binding.control.toStdString();
        const QString text = binding.kind == OptionKind::ListIndex
            ? QString::number(binding.entries(card->options()) - 1)
            : binding.kind == OptionKind::Check ? (optionText(binding, card->options()) == u"1"_s ? u"0"_s : u"1"_s)
                                                : u"ערך של "_s + binding.control;
        change(widget, text);
        if (binding.kind == OptionKind::Choice)
            EXPECT_EQ(optionText(binding, card->options()), u"True"_s) << binding.control.toStdString();
        else
            EXPECT_EQ(optionText(binding, card->options()), text) << binding.control.toStdString();
    }
    EXPECT_EQ(card->options().faxTransport, 2) << "the last button clicked of each group is the chosen one";
}

TEST_F(MainCardTest, TheDepartmentLinkTogglesItsCaptionAndTagADoubleClickIsOneClickAndKeysPressIt)
{
    EXPECT_TRUE(c().LblDept->font().underline()) << "the caption looks like the link it is";
    EXPECT_EQ(c().LblDept->foregroundRole(), QPalette::Link);
    EXPECT_EQ(c().LblDept->cursor().shape(), Qt::PointingHandCursor);
    card->LblDept_Click();
    EXPECT_EQ(c().LblDept->text(), u"תפקיד"_s);
    EXPECT_EQ(card->options().deptTag, u"1"_s);
    card->LblDept_Click();
    EXPECT_EQ(c().LblDept->text(), u"מחלקה"_s);
    EXPECT_EQ(card->options().deptTag, u"0"_s);

    // A double click as the window system delivers it: press, release, double click, release.
    doubleClick(c().LblDept, QPoint(2, 2));
    EXPECT_EQ(card->options().deptTag, u"1"_s) << "a double click is one click";
    EXPECT_EQ(tagOf(c().LblDept), u"1"_s);
    pressKey(c().LblDept, Qt::Key_Space);
    EXPECT_EQ(card->options().deptTag, u"0"_s) << "Space, where Tab brings the focus, is a click";
    pressKey(c().LblDept, Qt::Key_Return);
    EXPECT_EQ(card->options().deptTag, u"1"_s) << "and so is Enter";
    EXPECT_EQ(c().LblDept->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    param(u"DeptField"_s, u"7"_s);
    card->UserControl_Initialize();
    card->LblDept_Click();
    EXPECT_EQ(card->options().deptTag, u"7"_s) << "an unknown tag is left alone";
    EXPECT_EQ(c().LblDept->text(), u"תפקיד"_s) << "and so is the caption";
}

TEST_F(MainCardTest, LeavingTheCardTypeListForgetsTheChosenGroups)
{
    state.SelCardGroups = {CardGroupSel{}, CardGroupSel{100, true}, CardGroupSel{103, true}};
    // Opening the list's popup, or switching to another window, is not leaving the list.
    for (const auto& [reason, left] :
         {std::pair{Qt::PopupFocusReason, 3}, {Qt::ActiveWindowFocusReason, 3}, {Qt::TabFocusReason, 1}}) {
        QFocusEvent focusOut(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(c().cmbCS, &focusOut);
        EXPECT_EQ(state.SelCardGroups.size(), left) << reason;
    }

    state.SelCardGroups = {CardGroupSel{}, CardGroupSel{100, true}};
    c().cmbCS->activated(1);
    EXPECT_EQ(state.SelCardGroups.size(), 1) << "choosing another card type forgets the groups";
}

TEST_F(MainCardTest, FilePickersUseTheirFiltersAndACancelLeavesTheBoxUnchanged)
{
    c().txtEmailHTMLBody->setText(u"/old/body.html"_s);
    files.answers = {QString(), u"/new/template.doc"_s, u"/new/attach.pdf"_s};
    card->CmdDir_Click(1);
    card->CmdDir_Click(3);
    card->CmdDir_Click(2);
    card->CmdDir_Click(4);
    EXPECT_EQ(card->options().emailHtmlBody, u"/old/body.html"_s);
    EXPECT_EQ(card->options().faxFile, u"/new/template.doc"_s);
    EXPECT_EQ(card->options().emailAttachFile, u"/new/attach.pdf"_s);
    ASSERT_EQ(files.calls.size(), 3);
    EXPECT_EQ(files.calls[0].filter, u"All Files (*.*)|*.*|HTML Files (*.htm,*.html)|*.htm;*.html"_s);
    EXPECT_EQ(files.calls[1].filter, u"All Files (*.*)|*.*|Word Files (*.docx;*.doc;*.odt)|*.docx;*.doc;*.odt"_s)
        << "the demo company's letter.docx is shown";
    EXPECT_EQ(files.calls[2].filter, u"All Files (*.*)|*.*"_s);
    for (const auto& call : files.calls)
        EXPECT_EQ(call.filterIndex, 2);
}

TEST_F(MainCardTest, SettingsThatCannotBeReadAreNamedNothingLogsInAndASaveThatCannotWriteKeepsTheWindow)
{
    const QString file = store->filePath(u"Pelmar"_s);
    QDir().mkpath(configFolder());
    writeFile(file, "[Params\nConnServer=db\n");
    card->UserControl_Initialize();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"קובץ ההגדרות %1 פגום"_s.arg(isolated(file))));
    EXPECT_EQ(state.ConnDataBase, QString::fromUtf16(kUnconfiguredDatabase));

    type(u"txtRows"_s, u"12"_s);
    QFile::remove(file);
    QDir().mkpath(file);  // a folder where the file should be
    card->CmdDef_Click();
    ASSERT_EQ(messages.boxes.size(), 2);
    EXPECT_TRUE(messages.boxes[1].text.startsWith(u"לא ניתן לקרוא את קובץ ההגדרות %1: "_s.arg(isolated(file))))
        << messages.boxes[1].text.toStdString();
    const ModalCloser yes(
        [](QDialog& dialog) { qobject_cast<QMessageBox*>(&dialog)->button(QMessageBox::Yes)->click(); });
    EXPECT_FALSE(card->mayClose()) << "Yes to saving failed: the window stays with the options";
}

TEST_F(MainCardTest, ClosingWithUnsavedOptionsAsksToSaveThemCancelStaysAndAnotherWindowsSaveIsNoChange)
{
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    const ModalCloser closer([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        asked << box->text();
        box->button(answer)->click();
    });
    EXPECT_TRUE(card->mayClose());
    EXPECT_TRUE(asked.isEmpty()) << "nothing changed, nothing to ask";
    type(u"txtRows"_s, u"12"_s);
    EXPECT_FALSE(card->mayClose());
    EXPECT_EQ(asked, QStringList{u"ההגדרות שבדפים שונו ולא נשמרו. לשמור אותן?"_s});
    answer = QMessageBox::No;
    EXPECT_TRUE(card->mayClose());
    EXPECT_EQ(stored(u"Rows"_s, u"<none>"_s), u"<none>"_s);
    answer = QMessageBox::Yes;
    EXPECT_TRUE(card->mayClose());
    EXPECT_EQ(stored(u"Rows"_s), u"12"_s);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(card->mayClose()) << "saved: nothing to ask";
    param(u"Rows"_s, u"9"_s);
    EXPECT_TRUE(card->mayClose()) << "another window's save is no change of this one's";
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(stored(u"Rows"_s), u"9"_s);
    EXPECT_TRUE(messages.boxes.isEmpty());

    type(u"txtSmtpServer"_s, u"mail.pelmar.test"_s);
    type(u"txtSmtpPassword"_s, u"secret"_s);
    control<QComboBox>(u"cmbSmtpSecurity"_s)->setCurrentIndex(2);
    EXPECT_EQ(control<QLineEdit>(u"txtSmtpPassword"_s)->echoMode(), QLineEdit::Password);
    card->CmdDef_Click();
    for (const auto& [key, value] : {std::pair{u"SmtpServer"_s, u"mail.pelmar.test"_s},
                                     {u"SmtpSecurity"_s, u"2"_s},
                                     {u"SmtpPassword"_s, u"secret"_s}})
        EXPECT_EQ(stored(key), value) << key.toStdString();
}

// A save waits for the keyring with the window taking clicks: an edit meanwhile is not what it
// stores, and stays unsaved; a second save (the button again, or Yes on closing) is not taken.
TEST_F(MainCardTest, ASaveWaitingForTheKeyringStoresThePageAsItBeganAndTakesNoSecondSave)
{
    KeyringDaemon::instance().useKeyring();
    const auto forget = qScopeGuard([] { KeyringDaemon::forget(); });
    QStringList asked;
    const ModalCloser yes([&](QDialog& dialog) {
        asked << qobject_cast<QMessageBox*>(&dialog)->text();
        qobject_cast<QMessageBox*>(&dialog)->button(QMessageBox::Yes)->click();
    });
    type(u"txtSmtpServer"_s, u"first.test"_s);
    type(u"txtSmtpPassword"_s, u"secret"_s);
    bool closed = true;
    QTimer::singleShot(0, card.get(), [&] {
        type(u"txtSmtpServer"_s, u"second.test"_s);
        EXPECT_FALSE(control<QPushButton>(u"CmdDef"_s)->isEnabled());
        closed = card->mayClose();
    });
    card->CmdDef_Click();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(asked.isEmpty()) << "no question while the save waits";
    EXPECT_EQ(stored(u"SmtpServer"_s), u"first.test"_s);
    EXPECT_TRUE(card->mayClose());
    EXPECT_EQ(asked, QStringList{u"ההגדרות שבדפים שונו ולא נשמרו. לשמור אותן?"_s}) << "the edit stayed unsaved";
    EXPECT_EQ(stored(u"SmtpServer"_s), u"second.test"_s);
}

TEST_F(MainCardTest, TheProgressDisplayShowsTheTextAndTheShareOfTheFrame)
{
    c().ProgressFrame->resize(200, 14);
    card->report(u"שולח 1 מתוך 4"_s, 1, 4);
    EXPECT_EQ(c().ProgressFill->width(), 50);
    EXPECT_EQ(c().ProgressFill->x(), 150) << "right to left, the fill grows from the right";
    EXPECT_EQ(c().Message1->text(), u"שולח 1 מתוך 4"_s);
    card->report(u"כותב את רשימת הנמענים"_s, 12345, 0);
    EXPECT_EQ(c().ProgressFill->width(), 0) << "no total, no bar";
    EXPECT_EQ(c().Message1->text(), u"כותב את רשימת הנמענים (12,345)"_s) << "the count instead";
}

}  // namespace
}  // namespace pelmar::test
