#include "common/UserText.h"
#include "outputs/FormDocument.h"
#include "outputs/LetterDelivery.h"
#include "outputs/LetterFiles.h"
#include "outputs/LetterFixture.h"
#include "outputs/LetterPrinter.h"
#include "selection/SelectedCards.h"
#include "support/FailureOf.h"
#include "support/PrintServer.h"
#include "support/SmallDisk.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <cups/cups.h>
#include <functional>
#include <numeric>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(LetterFileNamesTest, ACardCodeNamesItsFileAnotherLetterOfTheCardIsNumberedAndTheQuestionNamesTheFiles)
{
    LetterFileNames names;
    EXPECT_EQ(names.next(u"C1"_s), u"C1.pdf"_s);
    EXPECT_EQ(names.next(u"C1"_s), u"C1-2.pdf"_s);
    EXPECT_EQ(names.next(u"C1-3"_s), u"C1-3.pdf"_s);
    EXPECT_EQ(names.next(u"C1"_s), u"C1-4.pdf"_s) << "the name another card took is passed over";
    EXPECT_EQ(names.next(u"A/B"_s), u"A_B.pdf"_s);
    EXPECT_EQ(names.next(u"A_B"_s), u"A_B-2.pdf"_s) << "two codes that come out alike stay apart";
    EXPECT_EQ(names.next(u"a\\b:c*d?e\"f<g>h|i\u0001j"_s), u"a_b_c_d_e_f_g_h_i_j.pdf"_s);
    EXPECT_EQ(names.next(u".."_s), u"_...pdf"_s);
    EXPECT_EQ(names.next(QString()), u"_.pdf"_s);
    EXPECT_EQ(names.next(u"כהן"_s), u"כהן.pdf"_s);
    EXPECT_EQ(names.next(u"con"_s), u"_con.pdf"_s) << "a device's name on Windows";
    EXPECT_EQ(names.next(u"LPT9.x"_s), u"_LPT9.x.pdf"_s);
    EXPECT_EQ(names.next(u"COM10"_s), u"COM10.pdf"_s);
    EXPECT_EQ(names.next(u"CONSOLE"_s), u"CONSOLE.pdf"_s);
    names.next(u"AB%1"_s);
    EXPECT_EQ(names.next(u"AB%1"_s), u"AB%1-2.pdf"_s);

    // The question names an existing file, or counts them.
    const QTemporaryDir dir;
    const QString a = dir.filePath(u"a.pdf"_s), b = dir.filePath(u"b.pdf"_s), c = dir.filePath(u"c.pdf"_s);
    EXPECT_EQ(replaceQuestion({a, b}), QString());
    QFile(a).open(QIODevice::WriteOnly);
    EXPECT_EQ(replaceQuestion({a, b}), u"הקובץ %1 כבר קיים. להחליף אותו במכתבים של הרצה זו?"_s.arg(isolated(a)));
    QFile(c).open(QIODevice::WriteOnly);
    EXPECT_EQ(
        replaceQuestion({a, b, c}),
        u"2 מהקבצים שהמכתבים ייכתבו אליהם כבר קיימים (למשל %1). להחליף אותם במכתבים של הרצה זו?"_s.arg(isolated(a)));
}

// A PDF of one page that says "part n".
QByteArray onePagePdf(int n)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    QPainter(&writer).drawText(1000, 2000, u"part %1"_s.arg(n));
    return pdf.data();
}

// pdfunite holds every file it joins open: more parts than the session may open files at once
// are joined all the same, in their order, and no work file stays behind.
class JoinPdfsTest : public Isolated {};

TEST_F(JoinPdfsTest, MorePartsThanTheSessionMayOpenAreJoinedInOrderAndAJoinCutShortByAFullDiskLeavesNoFile)
{
    QDir().mkpath(tempPath({}));
    QStringList parts;
    for (int n = 0; n < 250; ++n)
        parts << fileWith(u"part%1.pdf"_s.arg(n), onePagePdf(n));
    {
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        rlimit low = saved;
        low.rlim_cur = 128;
        ::setrlimit(RLIMIT_NOFILE, &low);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });
        const QString joined = path(u"all.pdf"_s);
        joinPdfs(parts, joined);
        static const QRegularExpression part(u"part (\\d+)"_s);
        QList<int> order;
        for (const QRegularExpressionMatch& match : part.globalMatch(pdfText(joined)))
            order << match.captured(1).toInt();
        QList<int> expected(250);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(order, expected);
        EXPECT_EQ(QDir(tempPath({})).entryList(QDir::Files), QStringList());
    }
    const SmallDisk small("size=4k");
    if (!small.mounted())
        GTEST_SKIP() << small.whyNot();
    const QString joined = small.filePath(u"all.pdf"_s);
    EXPECT_EQ(failureOf([&] { joinPdfs(parts.mid(0, 20), joined); }),
              u"איחוד המכתבים לקובץ אחד נכשל: הקובץ המאוחד לא נכתב עד סופו, כנראה משום שאין מקום בדיסק של "
              "התיקייה \"%1\". יש לפנות בה מקום ולהפעיל שוב."_s.arg(isolated(small.path())));
    EXPECT_FALSE(QFile::exists(joined));
}

// Waits, up to a minute, until done() holds of the number of letters the print server holds
// not yet printed. A run with more than its queue takes waits for room.
void waitForQueued(const std::function<bool(qsizetype)>& done)
{
    QDeadlineTimer patience(60'000);
    while (!done(runOrThrow(u"lpstat"_s, {u"-o"_s}).count(u'\n')) && !patience.hasExpired())
        QThread::msleep(50);
}

bool full(qsizetype queued)
{
    return queued >= 3;
}

// The letters company with a card whose code holds "/" and a card of two contacts, every
// contact a letter of its own.
class LetterTargetsTest : public LetterTest {
protected:
    void SetUp() override
    {
        LetterTest::SetUp();
        QStringList rows = letterCards();
        rows << insertRow(u"OCRD"_s,
                          {{u"CardCode"_s, u"L1/B"_s}, {u"CardName"_s, u"Slash Ltd"_s}, {u"CardType"_s, u"C"_s}})
             << insertRow(u"OCPR"_s, {{u"CntctCode"_s, 9}, {u"CardCode"_s, u"L2"_s}, {u"Name"_s, u"Second Contact"_s}});
        engine->createDatabase(u"targets"_s, handMadeCompany(900000, rows));
        state.ConnDataBase = u"targets"_s;
        options.allContacts = true;
        tick({0, 1});
    }

    void runTo(LetterTarget::Kind kind, const QString& where)
    {
        RunContext run = context();
        CreateLetters({kind, where}, run, converter);
        outcome = run.outcome;
        delivery = run.delivery;
    }

    QStringList pdfsIn(const QString& folder) const { return QDir(folder).entryList({u"*.pdf"_s}, QDir::Files); }

    // Stops the printer and gives it three jobs of another user, all a server of PrintServer(3)
    // holds: the next letter waits for room. Returns the other user's file.
    QString fillTheQueue(const QString& sink) const
    {
        runOrThrow(u"cupsdisable"_s, {sink});
        const QString other = fileWith(u"other.txt"_s, "another user's job");
        for (int job = 0; job < 3; ++job)
            runOrThrow(u"lp"_s, {u"-d"_s, sink, other});
        return other;
    }

    QString outcome;
    Delivery delivery;
};

TEST_F(LetterTargetsTest, EachRecipientsLetterIsAPdfNamedByItsCardCodeAndAFileOfAnEarlierRunGoesOnlyAfterTheQuestion)
{
    const QString folder = path(u"מכתבים"_s);
    QDir().mkpath(folder);
    writeFile(folder + u"/L3.pdf"_s, "kept");
    messages.answers = {false};
    runTo(LetterTarget::Kind::FilePerRecipient, folder);
    EXPECT_EQ(messages.boxes,
              (QList<FakeMessages::Box>{{u"question"_s, u"שאלה"_s, replaceQuestion({folder + u"/L3.pdf"_s})}}));
    EXPECT_EQ(pdfsIn(folder), QStringList{u"L3.pdf"_s}) << "No writes nothing";
    EXPECT_EQ(readFile(folder + u"/L3.pdf"_s), QByteArray("kept"));
    EXPECT_EQ(converter.starts(), 0);
    EXPECT_EQ(outcome, u"לא נכתב דבר; הקבצים הקיימים נשארו כפי שהיו."_s);
    EXPECT_EQ(delivery.ending, Delivery::Ending::Unfinished);

    messages.answers = {true};
    messages.boxes.clear();
    runTo(LetterTarget::Kind::FilePerRecipient, folder);
    ASSERT_EQ(messages.boxes.size(), 1) << "the question only";
    EXPECT_EQ(
        pdfsIn(folder),
        QStringList({u"L1.pdf"_s, u"L1_B.pdf"_s, u"L2-2.pdf"_s, u"L2.pdf"_s, u"L3.pdf"_s, u"L4.pdf"_s, u"L5.pdf"_s}));
    EXPECT_TRUE(pdfText(folder + u"/L1_B.pdf"_s).contains(u"Slash Ltd"_s));
    const QString contacts = pdfText(folder + u"/L2.pdf"_s) + pdfText(folder + u"/L2-2.pdf"_s);
    EXPECT_TRUE(contacts.contains(u"Ron"_s) && contacts.contains(u"Second Contact"_s)) << qPrintable(contacts);
    EXPECT_EQ(QFileInfo(folder + u"/L1.pdf"_s).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "names and addresses: readable by their owner only";
    EXPECT_EQ(outcome, u"נכתבו 7 מכתבים לתיקייה %1."_s.arg(isolated(folder)));
    EXPECT_EQ(delivery.ending, Delivery::Ending::Completed);

    options.faxField.fill(false);
    messages.boxes.clear();
    runTo(LetterTarget::Kind::FilePerRecipient, folder);
    EXPECT_TRUE(messages.boxes.isEmpty()) << "no file to replace: nothing asked";
    EXPECT_EQ(outcome, u"לא הופק אף מכתב: לא סומן אף נתון לשילוב במכתב, ומכתב בלי נתונים אינו מופק."_s);
    EXPECT_EQ(pdfsIn(folder).size(), 7);
}

// The letters are filled on a second run of the statement, after the question: a selection that
// changed meanwhile puts no letter under another card's name, and a card the count did not see
// ends the run.
TEST_F(LetterTargetsTest, ALetterGoesUnderItsOwnCardsNameWhenTheRecipientsChangeWhileTheQuestionWaits)
{
    const QString folder = path(u"מכתבים"_s);
    QDir().mkpath(folder);
    writeFile(folder + u"/L1.pdf"_s, "earlier");
    messages.whileAsking = [&] { engine->change(u"targets"_s, {u"DELETE FROM OCRD WHERE CardCode = 'L1'"_s}); };
    runTo(LetterTarget::Kind::FilePerRecipient, folder);
    EXPECT_EQ(readFile(folder + u"/L1.pdf"_s), QByteArray("earlier"));
    EXPECT_TRUE(pdfText(folder + u"/L1_B.pdf"_s).contains(u"Slash Ltd"_s));
    EXPECT_TRUE(pdfText(folder + u"/L5.pdf"_s).contains(u"Evil"_s));
    EXPECT_EQ(delivery.ending, Delivery::Ending::Completed);

    messages.boxes.clear();
    messages.whileAsking = [&] {
        engine->change(u"targets"_s, {insertRow(u"OCRD"_s, {{u"CardCode"_s, u"L3A"_s}, {u"CardType"_s, u"C"_s}})});
    };
    runTo(LetterTarget::Kind::FilePerRecipient, folder);
    EXPECT_EQ(messages.boxes.last().text,
              u"רשימת הנמענים השתנתה בזמן ההרצה: לכרטיס %1 יש מכתב שלא נספר כשנקבעו שמות "
              "הקבצים. יש להריץ את הדיוור שוב."_s.arg(isolated(u"L3A"_s)));
    EXPECT_FALSE(QFile::exists(folder + u"/L3A.pdf"_s));
    EXPECT_EQ(delivery.ending, Delivery::Ending::Failed);
}

// One file, then the preview over the same LibreOffice.
TEST_F(LetterTargetsTest, OneFileHoldsEveryLetterInTheRunsOrderAndThePreviewTheFirstRecipientsLetterOnly)
{
    const QString file = path(u"out/all.pdf"_s);
    runTo(LetterTarget::Kind::OneFile, file);
    ASSERT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_EQ(pdfPages(file), 7);
    const QString text = pdfText(file);
    qsizetype at = 0;
    for (const QString& name : {u"Levi Ltd"_s, u"Ron"_s, u"Second Contact"_s, u"Gil"_s, u"Evil"_s}) {
        const qsizetype found = text.indexOf(name, at);
        EXPECT_GT(found, at) << qPrintable(name) << " in order";
        at = std::max(at, found);
    }
    EXPECT_EQ(pdfsIn(path(u"out"_s)), QStringList{u"all.pdf"_s}) << "no work file left beside it";
    EXPECT_EQ(outcome, u"נכתבו 7 מכתבים לקובץ %1."_s.arg(isolated(file)));
    runTo(LetterTarget::Kind::OneFile, path(u"out"_s));
    EXPECT_EQ(messages.boxes,
              (QList<FakeMessages::Box>{{u"critical"_s, u"תקלה"_s,
                                         u"%1 היא תיקייה, ולא נכתב דבר. יש לתת שם של קובץ PDF "
                                         "למכתבים."_s.arg(isolated(path(u"out"_s)))}}))
        << "before the question";
    messages.boxes.clear();
    state.StopRequested = false;  // as the failure left it

    // The preview's pages and that it prints nothing: the letters command's preview test.
    const QString preview = tempPath(u"preview.pdf"_s);
    runTo(LetterTarget::Kind::Preview, preview);
    ASSERT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_EQ(browser.opened, QStringList{preview});
    EXPECT_EQ(delivery.handled, 1);
    EXPECT_TRUE(outcome.isEmpty());

    // A preview with nothing to show says why.
    options.faxField.fill(false);
    runTo(LetterTarget::Kind::Preview, preview);
    EXPECT_EQ(messages.boxes,
              (QList<FakeMessages::Box>{{u"information"_s, u"הודעה"_s,
                                         u"אין מכתב להצגה: לא סומן אף נתון לשילוב במכתב, ומכתב בלי "
                                         "נתונים אינו מופק."_s}}));
    tick({0});
    options.selectAccount = true;
    replaceSelectedCards(state, {u"none"_s});
    messages.boxes.clear();
    runTo(LetterTarget::Kind::Preview, preview);
    EXPECT_EQ(
        messages.boxes,
        (QList<FakeMessages::Box>{{u"information"_s, u"הודעה"_s, u"אין מכתב להצגה: אין נמענים המתאימים לטווח."_s}}));
    EXPECT_EQ(browser.opened.size(), 1);
}

// A letter whose fields read the whole document is laid out alone: each that counts all pages
// (NUMPAGES) says it has one page, each that repeats a field by its bookmark (REF) repeats its
// own. The letters are then joined by pdfunite, which the run names when it is missing.
TEST_F(LetterTargetsTest, ALetterWhoseFieldsReadTheWholeDocumentIsLaidOutAlone)
{
    options.faxFile = fileWith(u"pages.docx"_s,
                               docxWith(paragraph(formField(u"CustomerName"_s, {})
                                                  + u"<w:r><w:t xml:space=\"preserve\"> pages: </w:t></w:r>"
                                                    "<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>9</w:t></w:r>"
                                                    "</w:fldSimple>"_s)));
    options.faxField[1] = false;
    const QString file = path(u"all.pdf"_s);
    runTo(LetterTarget::Kind::OneFile, file);
    ASSERT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_EQ(pdfPages(file), 7);
    EXPECT_EQ(pdfText(file).count(u"pages: 1"_s), 7) << qPrintable(pdfText(file));

    options.faxFile = fileWith(
        u"ref.docx"_s,
        docxWith(paragraph(u"<w:bookmarkStart w:id=\"1\" w:name=\"CustomerName\"/>"_s + formField(u"CustomerName"_s, {})
                           + u"<w:bookmarkEnd w:id=\"1\"/>"_s)
                 + paragraph(u"<w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r><w:fldSimple w:instr=\" REF "
                             "CustomerName \\h \"><w:r><w:t>x</w:t></w:r></w:fldSimple>"_s)));
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s, u"L2"_s});
    runTo(LetterTarget::Kind::OneFile, path(u"ref.pdf"_s));
    ASSERT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_EQ(pdfText(path(u"ref.pdf"_s)).count(u"Dear Levi Ltd"_s), 2)  // L2's two letters, after L1's
        << qPrintable(pdfText(path(u"ref.pdf"_s)));

    leaveOut(u"pdfunite"_s);
    runTo(LetterTarget::Kind::OneFile, path(u"two.pdf"_s));
    EXPECT_EQ(messages.boxes,
              (QList<FakeMessages::Box>{{u"critical"_s, u"תקלה"_s,
                                         u"לאיחוד המכתבים לקובץ אחד חסרה התוכנה pdfunite. יש להתקין את החבילה "
                                         "poppler-utils: sudo apt-get install poppler-utils"_s}}));
    EXPECT_FALSE(QFileInfo::exists(path(u"two.pdf"_s)));
}

// The printers of the CUPS server are listed with the default marked. A long run on a slow
// printer fills the server's queue: the run waits for the printer to take the next letter instead
// of failing half-way. A stop while it waits ends the run as stopped, with the letters the queue
// took counted and no failure shown. A printer that stops taking letters half-way ends the run
// with the failure, and the letters it took are counted, so that the user knows where to go on.
TEST_F(LetterTargetsTest, APrintServerWithAFullQueueIsWaitedForAStopEndsTheRunAndARefusalLeavesTheTakenCounted)
{
    PrintServer server(3);
    const QString sink = QString::fromLatin1(PrintServer::kPrinter);
    runOrThrow(u"lpadmin"_s, {u"-p"_s, u"office"_s, u"-E"_s, u"-v"_s, u"socket://127.0.0.1:9"_s});
    cupsSetServer("127.0.0.1:9");  // asked earlier in this thread: the list must name today's server
    EXPECT_EQ(LetterPrinter::destinations(), (QList<PrinterDestination>{{u"office"_s, false}, {sink, true}}));
    runOrThrow(u"cupsdisable"_s, {sink});
    std::thread printerBack([&sink] {
        waitForQueued(full);
        runOrThrow(u"cupsenable"_s, {sink});
    });
    runTo(LetterTarget::Kind::Print, {});
    printerBack.join();
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.value(0);
    EXPECT_EQ(delivery.ending, Delivery::Ending::Completed);
    EXPECT_EQ(server.received(7).size(), 7);

    // The last letter done, lest the printer's stop put it back in the queue.
    waitForQueued([](qsizetype queued) { return queued == 0; });
    runOrThrow(u"cupsdisable"_s, {sink});
    std::thread stopper([this] {
        waitForQueued(full);
        state.StopRequested = true;
    });
    runTo(LetterTarget::Kind::Print, {});
    stopper.join();
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.value(0);
    EXPECT_EQ(delivery.ending, Delivery::Ending::Stopped);
    EXPECT_EQ(delivery.reached, 3);
    EXPECT_EQ(delivery.handled, 3) << "the stop came after the printed letters, not the filled ones";
    EXPECT_EQ(outcome, u"הודפסו 3 מכתבים."_s);

    runOrThrow(u"cancel"_s, {u"-a"_s, sink});
    state.StopRequested = false;
    std::thread refuser([&sink] {  // once the queue holds what it may, the printer stops taking letters
        waitForQueued(full);
        runOrThrow(u"cupsreject"_s, {sink});
    });
    runTo(LetterTarget::Kind::Print, {});
    refuser.join();
    EXPECT_EQ(delivery.ending, Delivery::Ending::Failed);
    EXPECT_EQ(delivery.reached, 3);
    EXPECT_EQ(outcome, u"הודפסו 3 מכתבים."_s);
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"המדפסת \"%1\" לא קיבלה את המכתב: "_s.arg(isolated(sink))))
        << messages.boxes[0].text.toStdString();
}

// After a stop while the print server was full, no later letter prints, even once the server has
// room again: the printed letters stay the first ones, and their count says where to go on. The
// window's printer list, read while a letter waits for room, leaves the wait going.
TEST_F(LetterTargetsTest, AfterAStopNoLaterLetterPrintsAndThePrinterListLeavesAWaitGoing)
{
    PrintServer server(3);
    const QString sink = QString::fromLatin1(PrintServer::kPrinter);
    fillTheQueue(sink);
    // The stop is seen while the server is full; the other jobs are then cancelled.
    const LetterPrinter printer(sink, [&sink] {
        runOrThrow(u"cancel"_s, {u"-a"_s, sink});
        return true;
    });
    const FormDocument letter(options.faxFile);
    LetterDelivery letters(LetterTarget{LetterTarget::Kind::Print, {}}, letter, converter, printer);
    for (int n = 1; n <= 3; ++n)
        letters.add(letter, tempPath(u"letter%1.pdf"_s.arg(n)), u"letter %1"_s.arg(n));
    letters.finish();
    EXPECT_TRUE(letters.stoppedPrinting());
    EXPECT_EQ(letters.delivered(), 0);
    EXPECT_EQ(server.jobs().size(), 3) << "the three cancelled jobs, and not the second or third letter";

    const QString other = fillTheQueue(sink);
    const LetterPrinter listing(sink, [&sink] {
        LetterPrinter::destinations();
        runOrThrow(u"cancel"_s, {u"-a"_s, sink});
        return false;
    });
    EXPECT_EQ(failureOf([&] { EXPECT_TRUE(listing.print(other, u"letter"_s)); }), u"<no failure>"_s);
}

// An instance the user keeps in lpoptions ("sink/held") is listed and prints with its options,
// as lp would; one it does not keep is no printer.
TEST_F(LetterTargetsTest, AnInstanceOfLpoptionsPrintsWithItsOptions)
{
    PrintServer server;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", path(u"home"_s).toUtf8());
    QDir().mkpath(path(u"home/.cups"_s));
    writeFile(path(u"home/.cups/lpoptions"_s), "Dest sink/held job-hold-until=indefinite\n");
    const QString letter = fileWith(u"letter.txt"_s, "one letter\n");
    QStringList failures, names;
    std::thread fresh([&] {  // libcups reads HOME once in a thread
        for (const QString& printer : {u"sink/held"_s, u"sink/hold"_s})
            failures << failureOf([&] { LetterPrinter(printer).print(letter, u"letter"_s); });
        for (const PrinterDestination& printer : LetterPrinter::destinations())
            names << printer.name;
    });
    fresh.join();
    qputenv("HOME", home);
    EXPECT_EQ(
        failures,
        QStringList({u"<no failure>"_s,
                     u"למדפסת \"%1\" אין מופע \"%2\" בהגדרות lpoptions."_s.arg(isolated(u"sink"_s), isolated(u"hold"_s))
                         + u"\nיש לבדוק את המדפסת שבשדה \"מדפסת:\" בעמוד הגדרות למשלוח מכתב."_s}))
        << "an instance lpoptions does not keep is refused";
    EXPECT_EQ(names, QStringList({u"sink"_s, u"sink/held"_s}));
    const QString jobs = runOrThrow(u"lpstat"_s, {u"-l"_s, u"-o"_s, u"sink"_s});
    EXPECT_TRUE(jobs.contains(u"job-hold-until-specified"_s)) << jobs.toStdString();
}

}  // namespace
}  // namespace pelmar::test
