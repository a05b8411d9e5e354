/*
 * Runs the e-mail output end to end from the window. A SQLite-backed engine gets a hand-made
 * company with two customer cards that have mail addresses, and the stored connection parameters
 * point at it. A fresh card is then built and initialised with the e-mail output selected. Tests
 * type SMTP options into the page and start runs against a local SmtpSink or against a port with
 * no listener. They then read the sent messages and the FakeMessages boxes.
 */
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/PgCluster.h"
#include "support/SmtpSink.h"
#include "support/ui/WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

// The e-mail run started from the window, against two cards on the embedded engine.
class EmailRun : public MainCardTest {
protected:
    // The database and stored parameters are written first, so the card that replaces the
    // fixture's own is built and initialised only after the parameters name the new database; list
    // index 2 is the e-mail output.
    void SetUp() override
    {
        MainCardTest::SetUp();
        // Each card is a customer (type C) whose code also serves as its name, with its own
        // address.
        const auto mailCard = [](const QString& code, const QString& mail) {
            return insertRow(
                u"OCRD"_s,
                {{u"CardCode"_s, code}, {u"CardName"_s, code}, {u"CardType"_s, u"C"_s}, {u"E_Mail"_s, mail}});
        };
        engine->createDatabase(
            u"mail"_s,
            handMadeCompany(900000,
                            {mailCard(u"E1"_s, u"e1@example.test"_s), mailCard(u"E2"_s, u"e2@example.test"_s)}));
        for (const auto& [key, value] :
             {std::pair{u"ConnServer"_s, engine->server()}, std::pair{u"ConnUID"_s, engine->user()},
              std::pair{u"ConnDataBase"_s, u"mail"_s}})
            store->setValue(u"Pelmar"_s, u"Params"_s, key, value);
        card = makeCard();
        card->UserControl_Initialize();
        control<QComboBox>(u"cmbOutType"_s)->setCurrentIndex(2);
    }

    void type(const QString& name, const QString& text) { control<QLineEdit>(name)->setText(text); }

    // The engine is constructed with the fixture, so it is ready when SetUp runs.
    std::unique_ptr<Engine> engine = makeSqliteEngine();
};

TEST_F(EmailRun, TheRunButtonSendsThroughTheServerOfThePageAndSaysHowItWent)
{
    SmtpSink sink;
    type(u"txtSmtpServer"_s, u"127.0.0.1"_s);
    type(u"txtSmtpPort"_s, QString::number(sink.port()));
    // Clearing the HTML body and attachment boxes leaves only the server and port to vary, so the
    // two cards give exactly two messages at the sink, and the finish box reports 2 sent and 0
    // failed.
    type(u"txtEmailHTMLBody"_s, {});
    type(u"txtEmailAttachFile"_s, {});
    card->CmdLabPrev_Click();
    ASSERT_EQ(sink.messages().size(), 2);
    EXPECT_EQ(messages.boxes.last(),
              (Box{u"information"_s, u"הודעה"_s,
                   u"הדיוור האלקטרוני הסתיים\nנשלחו 2 הודעות; 0 נמענים לא קיבלו את ההודעה."_s}));
}

TEST_F(EmailRun, EveryFaultOfTheOptionsIsShownBeforeTheQuestionAndNothingRuns)
{
    EXPECT_TRUE(control<QLineEdit>(u"txtEmailAttachFile"_s)->text().isEmpty()) << "no Windows path by default";
    // Two faults at once, a missing attachment and an empty subject, must come out as one critical
    // box with one line per fault, joined by a newline in that order, and no question may follow.
    type(u"txtEmailAttachFile"_s, u"/no/such/nover.doc"_s);
    type(u"txtEmailSubject"_s, {});
    card->CmdLabPrev_Click();
    EXPECT_EQ(messages.boxes,
              (QList<Box>{{u"critical"_s, u"שגיאה"_s,
                           u"הקובץ המצורף אינו נמצא: \"\u2068/no/such/nover.doc\u2069\" (בשדה \"קובץ מצורף\").\nחובה "
                           "לציין נושא להודעה (בשדה \"נושא ההודעה\")."_s}}))
        << "one box, no question, no finish";
}

TEST_F(EmailRun, AFailedRunSaysSoAndAStoppedOneSaysHowFarItGot)
{
    type(u"txtSmtpServer"_s, u"127.0.0.1"_s);
    // freeLoopbackPort gives a port with no listener, so sending fails: box 1 is the failure
    // report and box 2 the summary of a run that stopped with 0 sent.
    type(u"txtSmtpPort"_s, QString::number(freeLoopbackPort()));
    // Message1 is primed with old text to show that the run clears the status label when it
    // starts.
    control<QLabel>(u"Message1"_s)->setText(u"טקסט של ריצה קודמת"_s);
    card->CmdLabPrev_Click();
    ASSERT_EQ(messages.boxes.size(), 3);
    EXPECT_EQ(messages.boxes[1].title, u"תקלה"_s);
    EXPECT_EQ(messages.boxes[2],
              (Box{u"information"_s, u"הודעה"_s,
                   u"הדיוור נעצר בגלל התקלה שהוצגה, ולא הסתיים.\nנשלחו 0 הודעות; 0 נמענים לא קיבלו את ההודעה."_s}));
    EXPECT_NE(control<QLabel>(u"Message1"_s)->text(), u"טקסט של ריצה קודמת"_s) << "cleared when the run started";

    SmtpSink sink;
    type(u"txtSmtpPort"_s, QString::number(sink.port()));
    messages.boxes.clear();
    // The zero-delay timer fires when the run next processes events and presses stop mid-run; the
    // summary then reports a stop after 1 of 2 recipients, with 1 sent.
    QTimer::singleShot(0, card.get(), [this] { card->cmdStop_Click(); });
    card->CmdLabPrev_Click();
    EXPECT_EQ(messages.boxes.last(),
              (Box{u"information"_s, u"הודעה"_s,
                   u"הדיוור האלקטרוני הסתיים\nנעצר אחרי 1 מתוך 2 נמענים.\nנשלחו 1 הודעות; 0 נמענים לא קיבלו את ההודעה."_s}));
}

TEST_F(EmailRun, TheRunButtonPressedWhileARunLetsTheWindowRepaintStartsNothing)
{
    // Index 0 is the labels output, whose result is opened through the browser fake.
    control<QComboBox>(u"cmbOutType"_s)->setCurrentIndex(0);
    // The timer fires inside the first run while it lets the window repaint; the run and preview
    // presses made there must both be ignored, leaving one question box and one opened result.
    QTimer::singleShot(0, card.get(), [this] {
        card->CmdLabPrev_Click();
        card->CmdPreview_Click();
    });
    card->CmdLabPrev_Click();
    EXPECT_EQ(messages.boxes.size(), 1) << "the question of the first run only";
    EXPECT_EQ(browser.opened.size(), 1) << "neither the labels nor the list a second time";
    // After the first run returns, the button works again and a second result is opened.
    card->CmdLabPrev_Click();
    EXPECT_EQ(browser.opened.size(), 2) << "once the run is over, the button starts the next";
}

TEST_F(EmailRun, AFieldGoesWhereTheUserWasWritingAndTheTestButtonSendsOneMessageToTheSender)
{
    auto* content = control<QPlainTextEdit>(u"txtEmailContent"_s);
    content->setPlainText(u"שלום "_s);
    // The cursor is moved to the end so the inserted field lands after the existing text.
    content->moveCursor(QTextCursor::End);
    c().cmbMergeField->setCurrentText(u"{{CardName}}"_s);
    card->cmdInsertField_Click();
    EXPECT_EQ(content->toPlainText(), u"שלום {{CardName}}"_s) << "the content box at first";
    auto* subject = control<QLineEdit>(u"txtEmailSubject"_s);
    subject->setText(u"מבצע ל"_s);
    // A FocusIn event on the subject box makes it the box the user was last in, so the next
    // insertion goes there instead of the content box.
    QFocusEvent focused(QEvent::FocusIn);
    QCoreApplication::sendEvent(subject, &focused);
    c().cmbMergeField->setCurrentText(u"{{DisplayName}}"_s);
    card->cmdInsertField_Click();
    EXPECT_EQ(subject->text(), u"מבצע ל{{DisplayName}}"_s) << "then the box the user was in";

    SmtpSink sink;
    type(u"txtSmtpServer"_s, u"127.0.0.1"_s);
    type(u"txtSmtpPort"_s, QString::number(sink.port()));
    type(u"txtEmailFrom"_s, u"me@pelmar.test"_s);
    // The test send goes to the sender only: the sink receives one message whose sole recipient is
    // the From address.
    card->cmdTestSend_Click();
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages()[0].recipients, QStringList{u"me@pelmar.test"_s});
    EXPECT_TRUE(messages.boxes.last().text.contains(u"הודעת הבדיקה נשלחה"_s)) << messages.boxes.last();
}

TEST_F(EmailRun, TheServerOptionsAreStoredWithTheOthers)
{
    type(u"txtSmtpServer"_s, u"mail.pelmar.test"_s);
    type(u"txtSmtpPassword"_s, u"secret"_s);
    // Security index 2 must be stored as the text 2, and the password box hides its text while
    // CmdDef_Click still saves it.
    control<QComboBox>(u"cmbSmtpSecurity"_s)->setCurrentIndex(2);
    EXPECT_EQ(control<QLineEdit>(u"txtSmtpPassword"_s)->echoMode(), QLineEdit::Password);
    card->CmdDef_Click();
    EXPECT_EQ(store->value(u"Pelmar"_s, u"Params"_s, u"SmtpServer"_s, {}), u"mail.pelmar.test"_s);
    EXPECT_EQ(store->value(u"Pelmar"_s, u"Params"_s, u"SmtpSecurity"_s, {}), u"2"_s);
    EXPECT_EQ(store->value(u"Pelmar"_s, u"Params"_s, u"SmtpPassword"_s, {}), u"secret"_s);
}

}  // namespace
}  // namespace pelmar::test
