/*
 * Tests the letters page of the main card. The letter-target list switches between the printer
 * controls and the folder controls. The run button refuses a file target that has no folder and
 * otherwise asks that target's own question. The preview button reports a missing template without
 * opening anything. The printer box lists the print server's queues and keeps a typed printer name
 * as the option.
 */
#include "common/UserText.h"
#include "support/PrintServer.h"
#include "support/ui/WindowFixture.h"
#include "window/pages/PrinterBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The run button asks the question of the chosen target; a file target without its folder is
// refused before it.
TEST_F(MainCardTest, TheLettersTargetChoosesTheQuestionAndTheRowsThatCount)
{
    control<QComboBox>(u"cmbOutType"_s)->setCurrentIndex(4);
    control<QLineEdit>(u"txtFaxFile"_s)->setText(fileWith(u"letter.docx"_s, "PK"));
    auto* target = control<QComboBox>(u"cmbLetterTarget"_s);
    // Target 0 is the printer target, so the printer list is enabled and the folder box is not.
    EXPECT_EQ(target->currentIndex(), 0);
    EXPECT_TRUE(control<QComboBox>(u"cmbPrinterList"_s)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(u"txtLetterFolder"_s)->isEnabled());

    target->setCurrentIndex(1);
    EXPECT_FALSE(control<QComboBox>(u"cmbPrinterList"_s)->isEnabled());
    EXPECT_TRUE(control<QToolButton>(u"cmdLetterFolder"_s)->isEnabled());
    // With target 1 and no folder, the run stops at a single critical box naming the folder field,
    // and no question is asked.
    card->CmdLabPrev_Click();
    EXPECT_EQ(messages.boxes,
              (QList<FakeMessages::Box>{
                  {u"critical"_s, u"שגיאה"_s, u"לא נבחרה תיקייה לקובצי המכתבים (בשדה \"תיקייה לקובצי PDF\")."_s}}));

    // The fake file dialog returns this path when the folder button opens it, which fills both the
    // box and the options.
    files.answers = {path(u"letters"_s)};
    control<QToolButton>(u"cmdLetterFolder"_s)->click();
    EXPECT_EQ(control<QLineEdit>(u"txtLetterFolder"_s)->text(), path(u"letters"_s));
    EXPECT_EQ(card->options().letterFolder, path(u"letters"_s));
    // Targets 1 and 2 each ask their own question; answering No keeps the run from starting.
    const QList<std::pair<int, QString>> questions
        = {{1, u"להתחיל בהכנת המכתבים, קובץ PDF לכל נמען?"_s}, {2, u"להתחיל בהכנת המכתבים בקובץ PDF אחד?"_s}};
    for (const auto& [index, question] : questions) {
        target->setCurrentIndex(index);
        messages.boxes.clear();
        messages.answers = {false};
        card->CmdLabPrev_Click();
        EXPECT_EQ(messages.boxes, (QList<FakeMessages::Box>{{u"question"_s, u"שאלה חשובה"_s, question}})) << index;
    }
}

TEST_F(MainCardTest, ThePreviewButtonMakesNoRunWithoutATemplateButSaysWhy)
{
    control<QLineEdit>(u"txtFaxFile"_s)->setText(path(u"missing.docx"_s));
    control<QPushButton>(u"cmdLetterPreview"_s)->click();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].kind, u"critical"_s);
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(MainCardTest, ThePrinterBoxListsTheCupsPrintersAndKeepsWhatWasTyped)
{
    PrintServer server;
    // lpadmin adds a queue named office beside the PrintServer's own sink queue, which is the
    // default destination and shown in bold.
    runOrThrow(u"lpadmin"_s, {u"-p"_s, u"office"_s, u"-E"_s, u"-v"_s, u"socket://127.0.0.1:9"_s});
    auto* printers = control<PrinterBox>(u"cmbPrinterList"_s);
    control<QLineEdit>(u"txtPrinter"_s)->setText(u"remote-printer"_s);
    // refresh reloads the queue names but keeps the typed remote-printer as the current text, so
    // the option stays the typed name until a list entry is picked.
    printers->refresh();
    ASSERT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->itemText(0), u"office"_s);
    EXPECT_EQ(printers->itemText(1), u"sink"_s);
    EXPECT_TRUE(printers->itemData(1, Qt::FontRole).value<QFont>().bold()) << "the default destination";
    EXPECT_FALSE(printers->itemData(0, Qt::FontRole).isValid());
    EXPECT_EQ(printers->currentText(), u"remote-printer"_s);
    EXPECT_EQ(card->options().printer, u"remote-printer"_s);
    // The name box's placeholder names the default queue.
    EXPECT_EQ(control<QLineEdit>(u"txtPrinter"_s)->placeholderText(), u"מדפסת ברירת המחדל (sink)"_s);
    printers->setCurrentIndex(0);
    EXPECT_EQ(card->options().printer, u"office"_s) << "a printer picked from the list is the option";
}

}  // namespace
}  // namespace pelmar::test
