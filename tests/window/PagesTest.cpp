#include "common/UserText.h"
#include "labelstock/LabelStock.h"
#include "log/RunLog.h"
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/PgCluster.h"
#include "support/PrintServer.h"
#include "support/SmsGateway.h"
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
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The window over a company on the embedded engine, the settings pointing at it.
class Pages : public MainCardTest {
protected:
    // Makes the company of the cards given (code and a field's value each) and opens the window on it.
    void openOn(const QString& company, const QString& field, const QList<std::pair<QString, QString>>& cards)
    {
        QStringList rows;
        for (const auto& [code, value] : cards)
            rows << insertRow(u"OCRD"_s,
                              {{u"CardCode"_s, code}, {u"CardName"_s, code}, {u"CardType"_s, u"C"_s}, {field, value}});
        engine->createDatabase(company, handMadeCompany(900000, rows));
        pointAt(company);
        card->UserControl_Initialize();
    }

    void pointAt(const QString& company)
    {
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
        type(u"txtSmtpServer"_s, u"127.0.0.1"_s);
        type(u"txtSmtpPort"_s, QString::number(port));
    }

    QComboBox* stock() const { return control<QComboBox>(u"cmbLabelStock"_s); }
    // Chooses the label product as the user does: the list's activation.
    void choose(const QString& name)
    {
        const int index = stock()->findData(name);
        ASSERT_GE(index, 0) << name.toStdString();
        stock()->setCurrentIndex(index);
        emit stock()->activated(index);
    }

    std::unique_ptr<Engine> engine = makeSqliteEngine();
};

TEST_F(Pages, EachOutputNamesAllFaultsOfItsOptionsInOneBoxElseAsksItsOwnQuestionAndNoStartsNothing)
{
    for (const char16_t* box : {u"txtFaxFile", u"txtEmailAttachFile"})
        EXPECT_TRUE(text(QString::fromUtf16(box)).isEmpty()) << "no Windows path by default";
    type(u"txtFaxFile"_s, path(u"missing.docx"_s));
    type(u"txtEmailAttachFile"_s, u"/no/such/nover.doc"_s);
    type(u"txtEmailSubject"_s, {});
    const QString noLetter
        = u"קובץ המכתב אינו נמצא: \"%1\" (בשדה \"קובץ לתוכן המכתב\")."_s.arg(isolated(path(u"missing.docx"_s)));
    const std::pair<int, QString> refusals[]
        = {{1, noLetter},
           {4, noLetter},
           {2,
            u"הקובץ המצורף אינו נמצא: \"\u2068/no/such/nover.doc\u2069\" (בשדה \"קובץ מצורף\").\nחובה "
            "לציין נושא להודעה (בשדה \"נושא ההודעה\")."_s}};
    for (const auto& [index, why] : refusals) {
        messages.boxes.clear();
        outputType(index);
        card->CmdLabPrev_Click();
        EXPECT_EQ(messages.boxes, QList{refusal(why)}) << index;
    }
    messages.boxes.clear();
    control<QPushButton>(u"cmdLetterPreview"_s)->click();
    EXPECT_EQ(messages.boxes, QList{refusal(noLetter)}) << "the preview makes no run either, but says why";

    // The letters' target chooses the rows that count, and a file target needs its folder.
    type(u"txtFaxFile"_s, fileWith(u"letter.docx"_s, "PK"));
    type(u"txtEmailAttachFile"_s, {});
    type(u"txtEmailSubject"_s, u"מבצע"_s);
    outputType(4);
    auto* target = control<QComboBox>(u"cmbLetterTarget"_s);
    EXPECT_EQ(target->currentIndex(), 0);
    EXPECT_TRUE(control<QComboBox>(u"cmbPrinterList"_s)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(u"txtLetterFolder"_s)->isEnabled());
    target->setCurrentIndex(1);
    EXPECT_FALSE(control<QComboBox>(u"cmbPrinterList"_s)->isEnabled());
    EXPECT_TRUE(control<QToolButton>(u"cmdLetterFolder"_s)->isEnabled());
    messages.boxes.clear();
    card->CmdLabPrev_Click();
    EXPECT_EQ(messages.boxes, QList{refusal(u"לא נבחרה תיקייה לקובצי המכתבים (בשדה \"תיקייה לקובצי PDF\")."_s)});
    files.answers = {path(u"letters"_s)};
    control<QToolButton>(u"cmdLetterFolder"_s)->click();
    EXPECT_EQ(card->options().letterFolder, path(u"letters"_s));

    const std::tuple<int, int, QString> questions[] = {{-1, 0, u"להתחיל בהכנת המדבקות?"_s},
                                                       {0, 0, u"להתחיל בהכנת המדבקות?"_s},
                                                       {1, 0, u"להתחיל במשלוח הפקסים?"_s},
                                                       {2, 0, u"להתחיל במשלוח דואר אלקטרוני?"_s},
                                                       {3, 0, u"להתחיל בהכנת קובץ למשלוח הודעות לסלולריים?"_s},
                                                       {4, 0, u"להתחיל בהדפסת המכתבים?"_s},
                                                       {4, 1, u"להתחיל בהכנת המכתבים, קובץ PDF לכל נמען?"_s},
                                                       {4, 2, u"להתחיל בהכנת המכתבים בקובץ PDF אחד?"_s}};
    for (const auto& [index, letterTarget, question] : questions) {
        outputType(index);
        target->setCurrentIndex(letterTarget);
        state.StopRequested = true;
        messages.boxes.clear();
        messages.answers = {false};
        card->CmdLabPrev_Click();
        EXPECT_EQ(messages.boxes, QList{asking(question)}) << index;
        EXPECT_FALSE(state.StopRequested) << index;
    }
    EXPECT_TRUE(browser.opened.isEmpty());

    outputType(3);
    messages.boxes.clear();
    card->CmdLabPrev_Click();
    ASSERT_EQ(messages.boxes.size(), 2) << "the save dialog was cancelled";
    EXPECT_EQ(messages.boxes[1].kind, u"critical"_s) << "a failing run is reported, and no finish shown";
    EXPECT_EQ(messages.boxes[1].title, u"תקלה"_s);
}

TEST_F(Pages, ThePrinterBoxListsTheCupsPrintersAndKeepsWhatWasTyped)
{
    PrintServer server;
    runOrThrow(u"lpadmin"_s, {u"-p"_s, u"office"_s, u"-E"_s, u"-v"_s, u"socket://127.0.0.1:9"_s});
    auto* printers = control<PrinterBox>(u"cmbPrinterList"_s);
    type(u"txtPrinter"_s, u"remote-printer"_s);
    printers->refresh();
    ASSERT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->itemText(0), u"office"_s);
    EXPECT_EQ(printers->itemText(1), u"sink"_s);
    EXPECT_TRUE(printers->itemData(1, Qt::FontRole).value<QFont>().bold()) << "the default destination";
    EXPECT_FALSE(printers->itemData(0, Qt::FontRole).isValid());
    EXPECT_EQ(printers->currentText(), u"remote-printer"_s);
    EXPECT_EQ(control<QLineEdit>(u"txtPrinter"_s)->placeholderText(), u"מדפסת ברירת המחדל (sink)"_s);
    printers->setCurrentIndex(0);
    EXPECT_EQ(card->options().printer, u"office"_s) << "a printer picked from the list is the option";
}

TEST_F(Pages, TheRunAndTestButtonsSendThroughThePagesServerAndAFieldGoesWhereTheUserWasWriting)
{
    openOn(u"mail"_s, u"E_Mail"_s, {{u"E1"_s, u"e1@example.test"_s}, {u"E2"_s, u"e2@example.test"_s}});
    outputType(2);
    type(u"txtEmailHTMLBody"_s, {});
    type(u"txtEmailAttachFile"_s, {});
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
    EXPECT_EQ(sink.messages().size(), 2);
    EXPECT_EQ(messages.boxes.last(),
              notice(u"הדיוור האלקטרוני הסתיים\nנשלחו 2 הודעות; 0 נמענים לא קיבלו את ההודעה."_s));
    QTimer::singleShot(0, card.get(), [this] { card->cmdStop_Click(); });
    card->CmdLabPrev_Click();
    EXPECT_EQ(
        messages.boxes.last(),
        notice(u"הדיוור האלקטרוני הסתיים\nנעצר אחרי 1 מתוך 2 נמענים.\nנשלחו 1 הודעות; 0 נמענים לא קיבלו את ההודעה."_s));

    // A field goes where the user was writing.
    auto* content = control<QPlainTextEdit>(u"txtEmailContent"_s);
    content->setPlainText(u"שלום "_s);
    content->moveCursor(QTextCursor::End);
    c().cmbMergeField->setCurrentText(u"{{CardName}}"_s);
    card->cmdInsertField_Click();
    EXPECT_EQ(content->toPlainText(), u"שלום {{CardName}}"_s) << "the content box at first";
    auto* subject = control<QLineEdit>(u"txtEmailSubject"_s);
    subject->setText(u"מבצע ל"_s);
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
    ASSERT_EQ(sink.messages().size(), 4);
    EXPECT_EQ(sink.messages()[3].recipients, QStringList{u"me@pelmar.test"_s});
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"הודעת הבדיקה נשלחה"_s)) << messages.boxes[0];
    type(u"txtEmailFrom"_s, u"me"_s);
    messages.boxes.clear();
    card->cmdTestSend_Click();
    ASSERT_EQ(messages.boxes.size(), 1) << "no finish after the refusal";
    EXPECT_EQ(messages.boxes[0].title, u"שגיאה"_s);
    type(u"txtEmailFrom"_s, u" "_s);
    type(u"txtSmtpPort"_s, u"abc"_s);
    messages.boxes.clear();
    card->cmdTestSend_Click();
    EXPECT_EQ(messages.boxes,
              QList{refusal(u"חובה לציין כתובת השולח (בשדה \"הודעה מאת\").\nהערך \"\u2068abc\u2069\" בשדה "
                            "\"פורט\" אינו מספר. יש לתקן אותו ולהפעיל שוב."_s)})
        << "every reason in one box, no finish after it: a blank sender is missing, the port no number; the test "
           "address is the sender's, named once";
    EXPECT_EQ(sink.messages().size(), 4);

    // A press while a run lets the window repaint: neither the labels nor the list a second time.
    outputType(0);
    messages.boxes.clear();
    browser.opened.clear();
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

TEST_F(Pages, TheCountFollowsTheTextAFieldGoesInAtTheCursorAndSendAsksSendsAndSaysHowItWent)
{
    openOn(u"sms"_s, u"Cellular"_s, {{u"P1"_s, u"052-5550001"_s}, {u"P2"_s, u"050 555 0002"_s}});
    auto* text = control<QPlainTextEdit>(u"txtSmsText"_s);
    auto* length = control<QLabel>(u"lblSmsLength"_s);
    text->setPlainText(QString(161, u'a'));
    EXPECT_EQ(length->text(), u"161 תווים, 2 הודעות"_s);
    text->setPlainText(u"שלום "_s);
    text->moveCursor(QTextCursor::End);
    auto* fields = control<QComboBox>(u"cmbSmsMergeField"_s);
    fields->setCurrentIndex(fields->findText(u"{{CardName}}"_s));
    control<QPushButton>(u"cmdSmsInsertField"_s)->click();
    EXPECT_EQ(text->toPlainText(), u"שלום {{CardName}}"_s);
    EXPECT_EQ(length->text(), u"17 תווים, הודעה אחת (בקידוד יוניקוד)"_s);
    EXPECT_TRUE(text->tabChangesFocus()) << "Tab moves on: a tab typed in would make every message Unicode";
    EXPECT_EQ(control<QLineEdit>(u"txtSmsPassword"_s)->echoMode(), QLineEdit::Password);

    SmsGateway gateway;
    type(u"txtSmsGateway"_s, gateway.address());
    type(u"txtSmsUser"_s, u"pelmar"_s);
    type(u"txtSmsPassword"_s, u"secret"_s);
    type(u"txtSmsSender"_s, u"Pelmar"_s);
    control<QPushButton>(u"cmdSmsSend"_s)->click();
    EXPECT_EQ(messages.boxes,
              (QList{asking(u"לשלוח את ההודעה ל-2 מספרים?"_s),
                     notice(u"שליחת הודעות ה-SMS הסתיימה\nנשלחו 2 הודעות; 0 מספרים לא הושגו."_s)}));
    const QList<ReceivedSms> received = gateway.received(2);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].text(true), u"שלום P1"_s);
    EXPECT_EQ(received[1].receiver, u"+972505550002"_s);

    // A run started from the keyboard leaves the focus on its button (Qt would pass it on from
    // each button the run disables, to "שמור הגדרות", for the next Space to press), but only where
    // the user can see it: not after the user has turned to another page while the run went on.
    card->show();
    card->activateWindow();
    QCoreApplication::processEvents();
    auto* list = control<QPushButton>(u"cmdSmsList"_s);
    for (int page = 0; page < c().SSTab1->count(); ++page) {
        if (c().SSTab1->widget(page)->isAncestorOf(list))
            c().SSTab1->setCurrentIndex(page);
    }
    list->setFocus();
    files.answers = {path(u"numbers.txt"_s)};
    list->click();
    EXPECT_EQ(readFile(path(u"numbers.txt"_s)), QByteArray("052-5550001\r\n050 555 0002\r\n")) << "as stored";
    EXPECT_TRUE(list->hasFocus());
    files.answers = {path(u"no/such/folder/numbers.txt"_s)};
    messages.whileWarning = [this] { c().SSTab1->setCurrentIndex(0); };
    list->click();
    EXPECT_EQ(messages.boxes.last().kind, u"critical"_s);
    EXPECT_FALSE(list->hasFocus());
}

TEST_F(Pages, TheStoredProductIsShownAChosenOneFillsTheLayoutThePdfButtonDrawsItAndAGoneOneIsKept)
{
    param(u"UseTitle1"_s, u"1"_s);
    param(u"LabelStock"_s, u"Avery L7160"_s);
    openOn(u"pdf"_s, u"CardName"_s, {{u"P1"_s, u"פלמר"_s}});
    EXPECT_EQ(stock()->currentData().toString(), u"Avery L7160"_s);
    EXPECT_EQ(stock()->itemText(stock()->currentIndex()), u"Avery L7160 — 64×38.1 \u2067מ\"מ, 21 בדף\u2069"_s);
    ASSERT_EQ(stock()->count(), installedLabelProducts().size() + 1);
    EXPECT_EQ(stock()->itemText(0), u"(ללא)"_s);
    EXPECT_EQ(stock()->completer()->filterMode(), Qt::MatchContains) << "found by any part of its entry";

    messages.answers = {false};
    control<QPushButton>(u"CmdLabPdf"_s)->click();
    EXPECT_EQ(messages.boxes.value(0), asking(u"להתחיל בהכנת גיליון המדבקות ב-PDF?"_s));
    EXPECT_TRUE(browser.opened.isEmpty());
    messages.answers = {true};
    control<QPushButton>(u"CmdLabPdf"_s)->click();
    ASSERT_EQ(browser.opened, QStringList{tempPath(u"pelmar1.pdf"_s)}) << messages.boxes.value(1);
    EXPECT_TRUE(readFile(tempPath(u"pelmar1.pdf"_s)).startsWith("%PDF-"));

    choose(u"Avery 5160"_s);
    EXPECT_EQ(text(u"txtRows"_s), u"10"_s);
    EXPECT_EQ(text(u"txtCols"_s), u"3"_s);
    EXPECT_EQ(card->options().labelStock, u"Avery 5160"_s);
    const auto typeInto = [this](const QString& typed) {
        stock()->setEditText(typed);
        emit stock()->lineEdit()->editingFinished();
    };
    typeInto(u"Avery L71"_s);
    EXPECT_EQ(stock()->currentText(), stock()->itemText(stock()->findData(u"Avery 5160"_s))) << "no entry's text";
    EXPECT_EQ(card->options().labelStock, u"Avery 5160"_s);
    typeInto(u" "_s);
    EXPECT_EQ(stock()->currentIndex(), 0) << "an emptied box is none";
    EXPECT_EQ(card->options().labelStock, QString());
    typeInto(stock()->itemText(stock()->findData(u"Avery 5160"_s)));
    EXPECT_EQ(card->options().labelStock, u"Avery 5160"_s) << "an entry's text chooses it";
    type(u"txtRows"_s, u"4"_s);
    choose(QString());
    EXPECT_EQ(card->options().labelStock, QString());
    EXPECT_EQ(card->options().rows, u"4"_s) << "none leaves the layout as it is";

    param(u"LabelStock"_s, u"Nobody X1"_s);
    card->UserControl_Initialize();
    EXPECT_EQ(stock()->currentText(), u"Nobody X1"_s);
    EXPECT_EQ(card->options().labelStock, u"Nobody X1"_s);
    card->CmdDef_Click();
    EXPECT_EQ(stored(u"LabelStock"_s), u"Nobody X1"_s) << "saved back as it was";
}

TEST_F(Pages, TheLogonDialogReloadsTheSettingsACompanyFillsTheSalesEmployeesAndOneNotOpenedIsSaid)
{
    card->UserControl_Initialize();
    // Closing the logon dialog reloads the stored settings and empties the log.
    type(u"txtRows"_s, u"99"_s);
    WriteLog(u"SELECT 1"_s, u"t"_s);
    QString seenTitle;
    const ModalCloser closer([&](QDialog& dialog) {
        seenTitle = dialog.windowTitle();
        dialog.reject();
    });
    card->CmdConnect_Click();
    EXPECT_EQ(seenTitle, u"Connect to SAP Business One"_s);
    EXPECT_EQ(text(u"txtRows"_s), u"8"_s);
    EXPECT_FALSE(QFile::exists(runLogPath()));
    EXPECT_TRUE(messages.boxes.isEmpty()) << "the unconfigured company is not tried";
    pointAt(u"missing"_s);
    card->UserControl_Initialize();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].title, u"תקלה"_s);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"לא ניתן לפתוח את מסד הנתונים \"\u2068missing\u2069\""_s))
        << messages.boxes[0];

    engine->createCompany(u"SBO_Test"_s, CompanyOptions{});
    pointAt(u"SBO_Test"_s);
    card->UserControl_Initialize();
    QStringList agents;
    for (int i = 0; i < c().CmbAgent->count(); ++i)
        agents << c().CmbAgent->itemText(i) + u'=' + c().CmbAgent->itemData(i).toString();
    EXPECT_EQ(agents,
              (QStringList{u"\u2068-ללא איש מכירות-\u2069=-1"_s, u"\u2068דנה לוי\u2069=1"_s,
                           u"\u2068יוסי כהן\u2069=2"_s, u"\u2068Mark Smith\u2069=3"_s, u"\u2068רונית אברהם\u2069=5"_s,
                           u"\u2068O'Neil & <Partners>\u2069=7"_s}));
    EXPECT_EQ(c().CmbAgent->currentIndex(), 0) << "the stored agent index 0 is loaded after the list is filled";
}

// Loading the session after a logon, and a run, wait for the server with the window taking
// clicks: the stop button ends the wait, also with a stop left over from before; while the
// session loads, no run starts and the run buttons and the session's choices wait.
TEST_F(Pages, TheStopButtonEndsTheWaitForAServerThatNeverAnswersAndAStopLeftOverGivesNoWaitUp)
{
    database.setWaiter(windowWaiter(state.StopRequested));
    const QString given = u"ההמתנה לשרת מסד הנתונים הופסקה לבקשתך, והריצה נעצרה."_s;
    SilentServer silent;
    pointAt(u"SBO"_s);
    param(u"ConnServer"_s, u"127.0.0.1,%1"_s.arg(silent.port()));
    int ticks = 0;
    bool openMeanwhile = true;
    bool savableMeanwhile = true;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] {
        if (++ticks != 10)
            return;
        card->CmdPreview_Click();
        openMeanwhile = c().CmdSelectGroup->isEnabled() || c().cmbCS->isEnabled() || c().CmdLabPrev->isEnabled();
        savableMeanwhile = c().CmdDef->isEnabled();
        card->cmdStop_Click();
    });
    window.start(20);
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
    ASSERT_TRUE(state.StopRequested) << "left over from the stop while loading";
    QElapsedTimer took;
    took.start();
    card->CmdPreview_Click();
    EXPECT_LT(took.elapsed(), 5000) << "the login timeout is 15 s: the stop button ended the wait";
    EXPECT_GE(ticks, 10) << "the window's events ran while it waited";
    EXPECT_EQ(messages.boxes, QList{fault(given)});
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
    EXPECT_NO_THROW(database.connect(engine->connString(u"waited"_s), 4));
    const auto rows = database.open(u"SELECT CardCode FROM OCRD"_s, engine->connString(u"waited"_s));
    EXPECT_FALSE(rows->eof()) << "a recordset opened on another thread reads on this one";

    state.StopRequested = false;
    SelectCardDialog picker(Services{messages, browser, files, *store, database}, state, [](const QString&) {});
    picker.FillCardList(engine->connString(u"waited"_s), u"SELECT CardCode, CardName FROM OCRD"_s);
    ASSERT_TRUE(waitUntil([&] { return !picker.busy(); }));
    EXPECT_GT(picker.model.rowCount(), 0);
}

}  // namespace
}  // namespace pelmar::test
