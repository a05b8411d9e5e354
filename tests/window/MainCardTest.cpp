/*
 * Drives the main card window through the fixture: each test calls a handler directly or sends
 * synthetic input, then reads back the card's options, its widgets and the fakes that record file
 * dialogs and message boxes. The department label toggles between two captions and two tags. The
 * file pickers take answers queued in files.answers, in call order. mayClose goes through a modal
 * closer that clicks a scripted button on each question box, and the stored settings show what a
 * Yes or a No saved.
 */
#include "support/ui/WindowFixture.h"
#include "window/widgets/ClickableLabel.h"
#include "window/widgets/Tag.h"

#include <QFrame>
#include <QMessageBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST_F(MainCardTest, TheDepartmentLinkTogglesItsCaptionAndTagADoubleClickIsOneClickAndKeysPressIt)
{
    EXPECT_TRUE(c().LblDept->font().underline()) << "the caption looks like the link it is";
    EXPECT_EQ(c().LblDept->foregroundRole(), QPalette::Link);
    EXPECT_EQ(c().LblDept->cursor().shape(), Qt::PointingHandCursor);
    // Each click flips the tag between "0" and "1" and swaps the caption with it: from "0" the
    // first click gives "1" and the second returns to "0".
    card->LblDept_Click();
    EXPECT_EQ(c().LblDept->text(), u"תפקיד"_s);
    EXPECT_EQ(card->options().deptTag, u"1"_s);
    card->LblDept_Click();
    EXPECT_EQ(c().LblDept->text(), u"מחלקה"_s);
    EXPECT_EQ(card->options().deptTag, u"0"_s);

    // A double click as the window system delivers it: press, release, double click, release.
    doubleClick(c().LblDept, QPoint(2, 2));
    // The tag went from "0" to "1" only once, so the double-click event added no second toggle to
    // the press and release.
    EXPECT_EQ(card->options().deptTag, u"1"_s) << "a double click is one click";
    EXPECT_EQ(tagOf(c().LblDept), u"1"_s);
    pressKey(c().LblDept, Qt::Key_Space);
    EXPECT_EQ(card->options().deptTag, u"0"_s) << "Space, where Tab brings the focus, is a click";
    pressKey(c().LblDept, Qt::Key_Return);
    EXPECT_EQ(card->options().deptTag, u"1"_s) << "and so is Enter";
    EXPECT_EQ(c().LblDept->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    // Re-initializing with DeptField "7" loads a tag that is neither "0" nor "1", so the click
    // must change neither the tag nor the caption.
    param(u"DeptField"_s, u"7"_s);
    card->UserControl_Initialize();
    card->LblDept_Click();
    EXPECT_EQ(card->options().deptTag, u"7"_s) << "an unknown tag is left alone";
    EXPECT_EQ(c().LblDept->text(), u"תפקיד"_s) << "and so is the caption";
}

TEST_F(MainCardTest, FilePickersUseTheirFiltersAndACancelLeavesTheBoxUnchanged)
{
    c().txtEmailHTMLBody->setText(u"/old/body.html"_s);
    // Answers are used in call order. The empty QString acts as a cancelled dialog for button 1,
    // and the two paths go to buttons 3 and 2.
    files.answers = {QString(), u"/new/template.doc"_s, u"/new/attach.pdf"_s};
    card->CmdDir_Click(1);
    card->CmdDir_Click(3);
    card->CmdDir_Click(2);
    card->CmdDir_Click(4);
    EXPECT_EQ(card->options().emailHtmlBody, u"/old/body.html"_s);
    EXPECT_EQ(card->options().faxFile, u"/new/template.doc"_s);
    EXPECT_EQ(card->options().emailAttachFile, u"/new/attach.pdf"_s);
    // Four clicks but three recorded calls, so CmdDir_Click(4) opens no file dialog.
    ASSERT_EQ(files.calls.size(), 3);
    EXPECT_EQ(files.calls[0].filter, u"All Files (*.*)|*.*|HTML Files (*.htm,*.html)|*.htm;*.html"_s);
    EXPECT_EQ(files.calls[1].filter, u"All Files (*.*)|*.*|Word Files (*.docx;*.doc;*.odt)|*.docx;*.doc;*.odt"_s)
        << "the demo company's letter.docx is shown";
    EXPECT_EQ(files.calls[2].filter, u"All Files (*.*)|*.*"_s);
    // Every picker preselects filter 2, the entry after "All Files".
    for (const auto& call : files.calls)
        EXPECT_EQ(call.filterIndex, 2);
}

TEST_F(MainCardTest, ClosingWithUnsavedOptionsAsksToSaveThemCancelStaysAndAnotherWindowsSaveIsNoChange)
{
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // The closer answers each modal dialog opened while it lives. It records the question and
    // clicks whatever button `answer` holds at that moment, so reassigning answer scripts the next
    // reply.
    const ModalCloser closer([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        asked << box->text();
        box->button(answer)->click();
    });
    EXPECT_TRUE(card->mayClose());
    EXPECT_TRUE(asked.isEmpty()) << "nothing changed, nothing to ask";
    type(u"txtRows"_s, u"12"_s);
    // Cancel keeps the window open (false) and stores nothing.
    EXPECT_FALSE(card->mayClose());
    EXPECT_EQ(asked, QStringList{u"ההגדרות שבדפים שונו ולא נשמרו. לשמור אותן?"_s});
    answer = QMessageBox::No;
    EXPECT_TRUE(card->mayClose());
    EXPECT_EQ(stored(u"Rows"_s, u"<none>"_s), u"<none>"_s);
    answer = QMessageBox::Yes;
    EXPECT_TRUE(card->mayClose());
    EXPECT_EQ(stored(u"Rows"_s), u"12"_s);
    // Cancel, No and Yes each asked, because after No the page was still unsaved.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(card->mayClose()) << "saved: nothing to ask";
    // Rows changes in the store from outside, but the page still matches what this window last
    // saved, so it asks nothing.
    param(u"Rows"_s, u"9"_s);
    EXPECT_TRUE(card->mayClose()) << "another window's save is no change of this one's";
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(stored(u"Rows"_s), u"9"_s);
    EXPECT_TRUE(messages.boxes.isEmpty());

    type(u"txtSmtpServer"_s, u"mail.pelmar.test"_s);
    type(u"txtSmtpPassword"_s, u"secret"_s);
    control<QComboBox>(u"cmbSmtpSecurity"_s)->setCurrentIndex(2);
    EXPECT_EQ(control<QLineEdit>(u"txtSmtpPassword"_s)->echoMode(), QLineEdit::Password);
    // CmdDef stores the SMTP fields. The security combo is stored as its index, so index 2 reads
    // back as "2".
    card->CmdDef_Click();
    for (const auto& [key, value] : {std::pair{u"SmtpServer"_s, u"mail.pelmar.test"_s},
                                     {u"SmtpSecurity"_s, u"2"_s},
                                     {u"SmtpPassword"_s, u"secret"_s}})
        EXPECT_EQ(stored(key), value) << key.toStdString();
}

}  // namespace
}  // namespace pelmar::test
