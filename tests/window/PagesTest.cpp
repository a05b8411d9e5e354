/*
 * Runs the card window's pages against working back ends: an embedded database engine made per
 * test, a local print server, an SMTP sink, and a server that never answers. The tests check what
 * the run, test-send, preview and PDF buttons produce, and how the label-product box behaves. The
 * Pages fixture builds a company from hand-made card rows, writes the connection params and
 * re-initializes the card, so each test begins with the window reading that company. Small helpers
 * pick the output type by index, point the e-mail page at a loopback port, and choose a label
 * product the way the list's activation does.
 */
#include "labelstock/LabelStock.h"
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/PgCluster.h"
#include "support/PrintServer.h"
#include "support/SmtpSink.h"
#include "support/WaitUntil.h"
#include "support/ui/WindowFixture.h"
#include "window/ServerWait.h"
#include "window/dialogs/SelectCardDialog.h"
#include "window/pages/PrinterBox.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The window over a company on the embedded engine, the settings pointing at it.
class Pages : public MainCardTest {
protected:
    // Makes the company of the cards given (code and a field's value each) and opens the window on it.
    void openOn(const QString& company, const QString& field, const QList<std::pair<QString, QString>>& cards)
    {
        // Each card becomes one customer row in OCRD, with its code also used as its name and the
        // given field set to the value, so a run's recipients are exactly these cards.
        QStringList rows;
        for (const auto& [code, value] : cards)
            rows << insertRow(u"OCRD"_s,
                              {{u"CardCode"_s, code}, {u"CardName"_s, code}, {u"CardType"_s, u"C"_s}, {field, value}});
        engine->createDatabase(company, handMadeCompany(900000, rows));
        pointAt(company);
        // Initialization comes after pointAt, so the window loads its session from the settings
        // just written.
        card->UserControl_Initialize();
    }

    void pointAt(const QString& company)
    {
        // All four connection params are written together. ConnDataBase names the company the
        // engine just created.
        for (const auto& [key, value] : {std::pair{u"ConnServer"_s, engine->server()},
                                         {u"ConnUID"_s, engine->user()},
                                         {u"ConnPWD"_s, engine->password()},
                                         {u"ConnDataBase"_s, company}})
            param(key, value);
    }
    void outputType(int index) { control<QComboBox>(u"cmbOutType"_s)->setCurrentIndex(index); }
    // Points the e-mail page at an SMTP server on this machine.
    void smtpAt(int port)
    {
        // The loopback address keeps every message on this machine.
        type(u"txtSmtpServer"_s, u"127.0.0.1"_s);
        type(u"txtSmtpPort"_s, QString::number(port));
    }

    QComboBox* stock() const { return control<QComboBox>(u"cmbLabelStock"_s); }
    // Chooses the label product as the user does: the list's activation.
    void choose(const QString& name)
    {
        // findData matches the product name kept as item data, not the shown text, which also
        // carries the size and the count per sheet.
        const int index = stock()->findData(name);
        ASSERT_GE(index, 0) << name.toStdString();
        stock()->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, and choosing acts on activation, so the
        // signal is emitted by hand.
        emit stock()->activated(index);
    }

    // A default member initializer, so each fixture instance makes its own engine when it is
    // constructed, before SetUp runs.
    std::unique_ptr<Engine> engine = makeSqliteEngine();
};

TEST_F(Pages, ThePrinterBoxListsTheCupsPrintersAndKeepsWhatWasTyped)
{
    PrintServer server;
    // Adds a second queue beside the print server's own "sink" destination, which the list marks
    // as the default.
    runOrThrow(u"lpadmin"_s, {u"-p"_s, u"office"_s, u"-E"_s, u"-v"_s, u"socket://127.0.0.1:9"_s});
    auto* printers = control<PrinterBox>(u"cmbPrinterList"_s);
    type(u"txtPrinter"_s, u"remote-printer"_s);
    // The list holds both queues, the default in bold and the other with no font set. The typed
    // name stays as the current text although no entry matches it.
    printers->refresh();
    ASSERT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->itemText(0), u"office"_s);
    EXPECT_EQ(printers->itemText(1), u"sink"_s);
    EXPECT_TRUE(printers->itemData(1, Qt::FontRole).value<QFont>().bold()) << "the default destination";
    EXPECT_FALSE(printers->itemData(0, Qt::FontRole).isValid());
    EXPECT_EQ(printers->currentText(), u"remote-printer"_s);
    // An empty printer box falls back to the default destination, which the placeholder names.
    EXPECT_EQ(control<QLineEdit>(u"txtPrinter"_s)->placeholderText(), u"מדפסת ברירת המחדל (sink)"_s);
    printers->setCurrentIndex(0);
    EXPECT_EQ(card->options().printer, u"office"_s) << "a printer picked from the list is the option";
}

TEST_F(Pages, TheRunAndTestButtonsSendThroughThePagesServerAndAFieldGoesWhereTheUserWasWriting)
{
    // Two customers with e-mail addresses are the run's recipients.
    openOn(u"mail"_s, u"E_Mail"_s, {{u"E1"_s, u"e1@example.test"_s}, {u"E2"_s, u"e2@example.test"_s}});
    outputType(2);
    type(u"txtEmailHTMLBody"_s, {});
    type(u"txtEmailAttachFile"_s, {});
    // freeLoopbackPort leaves nothing listening, so the first run fails. It leaves three boxes:
    // the second is a fault, and the third says the run stopped with 0 sent.
    smtpAt(freeLoopbackPort());
    control<QLabel>(u"Message1"_s)->setText(u"טקסט של ריצה קודמת"_s);
    card->CmdLabPrev_Click();
    ASSERT_EQ(messages.boxes.size(), 3);
    EXPECT_EQ(messages.boxes[1].title, u"תקלה"_s);
    EXPECT_EQ(messages.boxes[2],
              notice(u"הדיוור נעצר בגלל התקלה שהוצגה, ולא הסתיים.\nנשלחו 0 הודעות; 0 נמענים לא קיבלו את ההודעה."_s));
    EXPECT_NE(control<QLabel>(u"Message1"_s)->text(), u"טקסט של ריצה קודמת"_s) << "cleared when the run started";

    SmtpSink sink;
    smtpAt(sink.port());
    card->CmdLabPrev_Click();
    // Both recipients get a message once the sink listens.
    EXPECT_EQ(sink.messages().size(), 2);
    EXPECT_EQ(messages.boxes.last(),
              notice(u"הדיוור האלקטרוני הסתיים\nנשלחו 2 הודעות; 0 נמענים לא קיבלו את ההודעה."_s));
    // The zero-delay shot fires from the event loop the run spins while sending, so the stop lands
    // mid-run and the notice reports 1 of 2 recipients.
    QTimer::singleShot(0, card.get(), [this] { card->cmdStop_Click(); });
    card->CmdLabPrev_Click();
    EXPECT_EQ(
        messages.boxes.last(),
        notice(u"הדיוור האלקטרוני הסתיים\nנעצר אחרי 1 מתוך 2 נמענים.\nנשלחו 1 הודעות; 0 נמענים לא קיבלו את ההודעה."_s));

    // A field goes where the user was writing.
    auto* content = control<QPlainTextEdit>(u"txtEmailContent"_s);
    // No other box has had focus yet, so the field goes in at the content box's cursor, here its
    // end.
    content->setPlainText(u"שלום "_s);
    content->moveCursor(QTextCursor::End);
    c().cmbMergeField->setCurrentText(u"{{CardName}}"_s);
    card->cmdInsertField_Click();
    EXPECT_EQ(content->toPlainText(), u"שלום {{CardName}}"_s) << "the content box at first";
    auto* subject = control<QLineEdit>(u"txtEmailSubject"_s);
    subject->setText(u"מבצע ל"_s);
    // A synthetic FocusIn makes the subject the box last written in, so the next field goes in at
    // its cursor instead.
    QFocusEvent focused(QEvent::FocusIn);
    QCoreApplication::sendEvent(subject, &focused);
    c().cmbMergeField->setCurrentText(u"{{DisplayName}}"_s);
    card->cmdInsertField_Click();
    EXPECT_EQ(subject->text(), u"מבצע ל{{DisplayName}}"_s) << "then the box the user was in";

    // The test button sends one message, to the sender, and says so alone; a refused one says
    // only why.
    type(u"txtEmailFrom"_s, u"me@pelmar.test"_s);
    messages.boxes.clear();
    card->cmdTestSend_Click();
    // The full run sent 2 and the stopped run 1, so the test message is the fourth. It goes to the
    // sender alone.
    ASSERT_EQ(sink.messages().size(), 4);
    EXPECT_EQ(sink.messages()[3].recipients, QStringList{u"me@pelmar.test"_s});
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"הודעת הבדיקה נשלחה"_s)) << messages.boxes[0];
    // "me" is no address, so the test send is refused with one error box and no finish notice.
    type(u"txtEmailFrom"_s, u"me"_s);
    messages.boxes.clear();
    card->cmdTestSend_Click();
    ASSERT_EQ(messages.boxes.size(), 1) << "no finish after the refusal";
    EXPECT_EQ(messages.boxes[0].title, u"שגיאה"_s);
    type(u"txtEmailFrom"_s, u" "_s);
    type(u"txtSmtpPort"_s, u"abc"_s);
    messages.boxes.clear();
    card->cmdTestSend_Click();
    // Both reasons share one box. U+2068 and U+2069 isolate the typed value inside the
    // right-to-left text.
    EXPECT_EQ(messages.boxes,
              QList{refusal(u"חובה לציין כתובת השולח (בשדה \"הודעה מאת\").\nהערך \"\u2068abc\u2069\" בשדה "
                            "\"פורט\" אינו מספר. יש לתקן אותו ולהפעיל שוב."_s)})
        << "every reason in one box, no finish after it: a blank sender is missing, the port no number; the test "
           "address is the sender's, named once";
    // Still four messages: the refused sends reached no server.
    EXPECT_EQ(sink.messages().size(), 4);

    // A press while a run lets the window repaint: neither the labels nor the list a second time.
    outputType(0);
    messages.boxes.clear();
    browser.opened.clear();
    // Runs inside the first run's event processing. Both presses must be ignored while that run is
    // active, which leaves one question box and one opened list.
    QTimer::singleShot(0, card.get(), [this] {
        card->CmdLabPrev_Click();
        card->CmdPreview_Click();
    });
    card->CmdLabPrev_Click();
    EXPECT_EQ(messages.boxes.size(), 1) << "the question of the first run only";
    EXPECT_EQ(browser.opened.size(), 1);
    card->CmdLabPrev_Click();
    EXPECT_EQ(browser.opened.size(), 2) << "once the run is over, the button starts the next";
}

TEST_F(Pages, TheStoredProductIsShownAChosenOneFillsTheLayoutThePdfButtonDrawsItAndAGoneOneIsKept)
{
    // Written before openOn so the initialization reads them.
    param(u"UseTitle1"_s, u"1"_s);
    param(u"LabelStock"_s, u"Avery L7160"_s);
    openOn(u"pdf"_s, u"CardName"_s, {{u"P1"_s, u"פלמר"_s}});
    EXPECT_EQ(stock()->currentData().toString(), u"Avery L7160"_s);
    // The shown text adds size and sheet count. U+2067 and U+2069 isolate the right-to-left unit
    // part.
    EXPECT_EQ(stock()->itemText(stock()->currentIndex()), u"Avery L7160 — 64×38.1 \u2067מ\"מ, 21 בדף\u2069"_s);
    // One entry per installed product, plus the "none" entry at index 0.
    ASSERT_EQ(stock()->count(), installedLabelProducts().size() + 1);
    EXPECT_EQ(stock()->itemText(0), u"(ללא)"_s);
    EXPECT_EQ(stock()->completer()->filterMode(), Qt::MatchContains) << "found by any part of its entry";

    // Answers for question boxes: false declines, so no PDF is made or opened.
    messages.answers = {false};
    control<QPushButton>(u"CmdLabPdf"_s)->click();
    EXPECT_EQ(messages.boxes.value(0), asking(u"להתחיל בהכנת גיליון המדבקות ב-PDF?"_s));
    EXPECT_TRUE(browser.opened.isEmpty());
    messages.answers = {true};
    control<QPushButton>(u"CmdLabPdf"_s)->click();
    // The accepted run writes the sheet to the temp folder and opens it. The file starts with the
    // PDF signature.
    ASSERT_EQ(browser.opened, QStringList{tempPath(u"pelmar1.pdf"_s)}) << messages.boxes.value(1);
    EXPECT_TRUE(readFile(tempPath(u"pelmar1.pdf"_s)).startsWith("%PDF-"));

    // Choosing a product fills rows and columns from its layout, 10 by 3 for this one.
    choose(u"Avery 5160"_s);
    EXPECT_EQ(text(u"txtRows"_s), u"10"_s);
    EXPECT_EQ(text(u"txtCols"_s), u"3"_s);
    EXPECT_EQ(card->options().labelStock, u"Avery 5160"_s);
    // Edit text followed by editingFinished is the path a typed entry takes.
    const auto typeInto = [this](const QString& typed) {
        stock()->setEditText(typed);
        emit stock()->lineEdit()->editingFinished();
    };
    // A partial text matches no entry's full text, so the box goes back to the chosen entry and
    // the option is unchanged.
    typeInto(u"Avery L71"_s);
    EXPECT_EQ(stock()->currentText(), stock()->itemText(stock()->findData(u"Avery 5160"_s))) << "no entry's text";
    EXPECT_EQ(card->options().labelStock, u"Avery 5160"_s);
    // Blank text selects index 0, none, and clears the option.
    typeInto(u" "_s);
    EXPECT_EQ(stock()->currentIndex(), 0) << "an emptied box is none";
    EXPECT_EQ(card->options().labelStock, QString());
    typeInto(stock()->itemText(stock()->findData(u"Avery 5160"_s)));
    EXPECT_EQ(card->options().labelStock, u"Avery 5160"_s) << "an entry's text chooses it";
    type(u"txtRows"_s, u"4"_s);
    // Rows were typed as 4 before none was chosen. None fills nothing, so 4 stays.
    choose(QString());
    EXPECT_EQ(card->options().labelStock, QString());
    EXPECT_EQ(card->options().rows, u"4"_s) << "none leaves the layout as it is";

    // A stored product that is not installed is shown as typed text and kept in the option, so
    // saving writes it back unchanged.
    param(u"LabelStock"_s, u"Nobody X1"_s);
    card->UserControl_Initialize();
    EXPECT_EQ(stock()->currentText(), u"Nobody X1"_s);
    EXPECT_EQ(card->options().labelStock, u"Nobody X1"_s);
    card->CmdDef_Click();
    EXPECT_EQ(stored(u"LabelStock"_s), u"Nobody X1"_s) << "saved back as it was";
}

// Loading the session after a logon, and a run, wait for the server with the window taking
// clicks: the stop button ends the wait, also with a stop left over from before; while the
// session loads, no run starts and the run buttons and the session's choices wait.
TEST_F(Pages, TheStopButtonEndsTheWaitForAServerThatNeverAnswersAndAStopLeftOverGivesNoWaitUp)
{
    // The waiter keeps the event loop running while the database blocks, and ends the wait when
    // the stop button sets StopRequested.
    database.setWaiter(windowWaiter(state.StopRequested));
    const QString given = u"ההמתנה לשרת מסד הנתונים הופסקה לבקשתך, והריצה נעצרה."_s;
    SilentServer silent;
    pointAt(u"SBO"_s);
    // Host and port joined by a comma, pointing at the silent server.
    param(u"ConnServer"_s, u"127.0.0.1,%1"_s.arg(silent.port()));
    int ticks = 0;
    bool openMeanwhile = true;
    bool savableMeanwhile = true;
    QTimer window;
    // Ticks every 20 ms during the wait. On the tenth it presses preview, samples which buttons
    // are enabled, then presses stop.
    QObject::connect(&window, &QTimer::timeout, [&] {
        if (++ticks != 10)
            return;
        card->CmdPreview_Click();
        openMeanwhile = c().CmdSelectGroup->isEnabled() || c().cmbCS->isEnabled() || c().CmdLabPrev->isEnabled();
        savableMeanwhile = c().CmdDef->isEnabled();
        card->cmdStop_Click();
    });
    window.start(20);
    // Already set before the wait starts. The single fault box shows the press at tick ten still
    // ended the wait.
    state.StopRequested = true;
    card->UserControl_Initialize();
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(messages.boxes, QList{fault(given)})
        << "the press gave the wait up; the stop left over did not keep it from doing so";
    EXPECT_TRUE(browser.opened.isEmpty()) << "no list while the session loads";
    EXPECT_FALSE(openMeanwhile) << "the run buttons and the session's choices wait";
    EXPECT_FALSE(savableMeanwhile) << "a save would store the sales employee the loading emptied";
    EXPECT_TRUE(c().CmdSelectGroup->isEnabled());

    ticks = 0;
    messages.boxes.clear();
    // The flag is still set, yet this run's wait again ends only at the stop press: under 5 s
    // against a 15 s login timeout, with the ticks having run.
    ASSERT_TRUE(state.StopRequested) << "left over from the stop while loading";
    QElapsedTimer took;
    took.start();
    card->CmdPreview_Click();
    EXPECT_LT(took.elapsed(), 5000) << "the login timeout is 15 s: the stop button ended the wait";
    EXPECT_GE(ticks, 10) << "the window's events ran while it waited";
    EXPECT_EQ(messages.boxes, QList{fault(given)});
    // Sampled at tick ten of this run, when saving stays enabled.
    EXPECT_TRUE(savableMeanwhile) << "a run has copied the page: saving it meanwhile is harmless";

    // So do the group and property pickers' readings.
    for (QPushButton* picker : {c().CmdSelectGroup, c().cmdQryGroup}) {
        ticks = 0;
        openMeanwhile = true;
        const ModalCloser closer;
        picker->click();
        EXPECT_GE(ticks, 10);
        EXPECT_FALSE(openMeanwhile) << picker->text().toStdString();
    }

    // A stop left from that run gives no wait up, and reads handed to another thread run in place.
    engine->createCompany(u"waited"_s, CompanyOptions{});
    state.StopRequested = true;
    // With the flag set, connect and the read below must still succeed.
    EXPECT_NO_THROW(database.connect(engine->connString(u"waited"_s), 4));
    const auto rows = database.open(u"SELECT CardCode FROM OCRD"_s, engine->connString(u"waited"_s));
    EXPECT_FALSE(rows->eof()) << "a recordset opened on another thread reads on this one";

    state.StopRequested = false;
    SelectCardDialog picker(Services{messages, browser, files, *store, database}, state, [](const QString&) {});
    picker.FillCardList(engine->connString(u"waited"_s), u"SELECT CardCode, CardName FROM OCRD"_s);
    // FillCardList returns before the list is filled, so waitUntil polls busy() until it is false.
    ASSERT_TRUE(waitUntil([&] { return !picker.busy(); }));
    EXPECT_GT(picker.model.rowCount(), 0);
}

}  // namespace
}  // namespace pelmar::test
