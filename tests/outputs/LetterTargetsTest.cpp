#include "common/UserText.h"
#include "outputs/FormDocument.h"
#include "outputs/LetterDelivery.h"
#include "outputs/LetterFixture.h"
#include "outputs/LetterPrinter.h"
#include "selection/SelectedCards.h"
#include "support/FailureOf.h"
#include "support/PrintServer.h"
#include "support/SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <numeric>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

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
        delivery = run.delivery;
    }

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

    Delivery delivery;
};

// The letters are filled on a second run of the statement, after the question: a selection that
// changed meanwhile puts no letter under another card's name, and a card the count did not see
// ends the run.
TEST_F(LetterTargetsTest, ALetterGoesUnderItsOwnCardsNameWhenTheRecipientsChangeWhileTheQuestionWaits)
{
    const QString folder = path(u"מכתבים"_s);
    QDir().mkpath(folder);
    writeFile(folder + u"/L1.pdf"_s, "earlier");
    messages.answers = {false};
    runTo(LetterTarget::Kind::FilePerRecipient, folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"L1.pdf"_s}) << "No replaces and writes nothing";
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
