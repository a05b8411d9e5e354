/*
 * Drives the letters and fax commands end to end against a print server and a fax server that each
 * test starts itself. Each test checks what the run says on standard error, what reached the
 * server, and which files it left behind. Command lines come from the fixture's helpers (letters,
 * sets, pelmar). The results are read back through pdftotext, the merged fields of the temp
 * documents and the process list. The killed-run test depends on its order: LibreOffice must be
 * seen running before the kill, and only a later run clears the leftover profile folder.
 */
#include "cli/CommandLineCompany.h"
#include "support/FaxServer.h"
#include "support/PrintServer.h"
#include "support/Processes.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The text of a PDF, as pdftotext reads it.
const auto pdfText = [](const QString& pdf) { return toolOutput(u"pdftotext"_s, {pdf, u"-"_s}); };

TEST_F(CommandLineTest, LettersArePrintedOnTheCupsPrinterOnePerRecipientAndAnUnknownPrinterFailsTheCommand)
{
    PrintServer printer;
    const ProgramResult result = pelmar(letters(u"letters"_s, {u"--yes"_s}));
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, u"הודעה: הדפסת המכתבים הסתיימה\nהודפסו 2 מכתבים.\n"_s);
    const QList<QByteArray> printed = printer.received(2);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[0].startsWith("%PDF-"));
    // The second recipient's merged document stays in temp as pmfx0002.docx, and its CustomerName
    // field holds the name as plain text, with "&" and "<" unescaped.
    EXPECT_EQ(fieldResult(path(u"temp/pmfx0002.docx"_s), u"CustomerName"_s), u"Smith & <Sons>"_s);

    // A printer the print server does not know fails the whole command with exit 1, and the
    // closing notice says the mailing stopped instead of claiming it finished.
    const ProgramResult nowhere = pelmar(letters(u"letters"_s, {u"--yes"_s, u"--set"_s, u"txtPrinter=nowhere"_s}));
    EXPECT_EQ(nowhere.exit, 1);
    EXPECT_TRUE(nowhere.err.startsWith(u"תקלה: המדפסת \"nowhere\" אינה מוכרת לשרת ההדפסה"_s))
        << nowhere.err.toStdString();
    EXPECT_TRUE(nowhere.err.endsWith(u"הודעה: הדיוור נעצר בגלל התקלה שהוצגה, ולא הסתיים.\n"_s))
        << "a failed run does not say it finished";
}

// The demo company's letters from its own template: printed, kept as a file each or as one file,
// or shown first as a preview.
TEST_F(CommandLineTest, TheDemoCompanysLettersAreKeptAsFilesShownAsAPreviewOrPrintedWithItsOwnTemplate)
{
    PrintServer printer;
    ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    // Two of the demo company's cards, so every run below makes exactly two letters, in this card
    // order.
    const QStringList cards = {u"--card"_s, u"C0000001"_s, u"--card"_s, u"C0000003"_s};
    const ProgramResult printed = pelmar(QStringList{u"letters"_s, u"--yes"_s} + cards);
    EXPECT_EQ(printed.exit, 0) << printed.err.toStdString();
    EXPECT_EQ(printer.received(2).size(), 2);
    EXPECT_EQ(fieldResult(path(u"temp/pmfx0002.docx"_s), u"CustomerName"_s), u"אברהם בע\"מ"_s);
    EXPECT_FALSE(fieldResult(path(u"temp/pmfx0002.docx"_s), u"ContactName"_s).isEmpty());
    const QString folder = path(u"pdfs"_s);
    const ProgramResult eachFile = pelmar(QStringList{u"letters"_s, u"--yes"_s, u"--pdf-dir"_s, folder} + cards);
    EXPECT_EQ(eachFile.exit, 0) << eachFile.err.toStdString();
    EXPECT_EQ(eachFile.err, u"הודעה: הכנת קובצי המכתבים הסתיימה\nנכתבו 2 מכתבים לתיקייה %1.\n"_s.arg(folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({u"C0000001.pdf"_s, u"C0000003.pdf"_s}));
    EXPECT_TRUE(pdfText(folder + u"/C0000003.pdf"_s).contains(u"אברהם בע\"מ"_s));
    // Given on the command line, "~/pdfs" is not expanded: it lands under the working folder,
    // unlike the "~/kept" typed into a settings box further down.
    const ProgramResult relative
        = pelmar({u"letters"_s, u"--yes"_s, u"--pdf-dir"_s, u"~/pdfs"_s, u"--card"_s, u"C0000001"_s});
    EXPECT_EQ(relative.err, u"הודעה: הכנת קובצי המכתבים הסתיימה\nנכתבו 1 מכתבים לתיקייה %1.\n"_s.arg(path(u"~/pdfs"_s)))
        << "a folder given relative, or as ~/..., is named where it is: under the working folder";
    EXPECT_TRUE(QFileInfo::exists(path(u"~/pdfs/C0000001.pdf"_s)));

    const QString all = path(u"all.pdf"_s);
    const ProgramResult one = pelmar(QStringList{u"letters"_s, u"--yes"_s, u"--pdf"_s, all} + cards);
    EXPECT_EQ(one.exit, 0) << one.err.toStdString();
    const QString text = pdfText(all);
    // The single file must read as the two per-card files joined in card order, C0000001 then
    // C0000003.
    EXPECT_EQ(text, pdfText(folder + u"/C0000001.pdf"_s) + pdfText(folder + u"/C0000003.pdf"_s))
        << "the one file is the letters one after the other";
    QProcessEnvironment home;
    home.insert(u"HOME"_s, path(u"home"_s));
    // HOME points into the test folder so that "~/kept" can be checked, and cmbLetterTarget=2
    // makes the run write one file named pelmar-letters.pdf there.
    const ProgramResult saved = pelmar(QStringList{u"letters"_s, u"--yes"_s, u"--set"_s, u"cmbLetterTarget=2"_s,
                                                   u"--set"_s, u"txtLetterFolder=~/kept"_s}
                                           + cards,
                                       home);
    EXPECT_EQ(
        saved.err,
        u"הודעה: הכנת קובץ המכתבים הסתיימה\nנכתבו 2 מכתבים לקובץ %1.\n"_s.arg(path(u"home/kept/pelmar-letters.pdf"_s)))
        << "a folder typed as ~/... in a box is the home folder's";
    EXPECT_EQ(pdfText(path(u"home/kept/pelmar-letters.pdf"_s)), text) << "letters alone follow the letter target";

    const ProgramResult preview = pelmar(QStringList{u"letters"_s, u"--preview"_s} + cards);
    EXPECT_EQ(preview.exit, 0) << preview.err.toStdString();
    EXPECT_EQ(preview.out, path(u"temp/pelmar-preview.pdf"_s) + u'\n');
    EXPECT_EQ(pdfText(path(u"temp/pelmar-preview.pdf"_s)), pdfText(folder + u"/C0000001.pdf"_s));
    // Only the first run's two letters reached the printer; the file and preview runs sent
    // nothing.
    EXPECT_EQ(printer.jobs().size(), 2) << "nothing printed but the printed letters";
}

TEST_F(CommandLineTest, AKilledLettersRunTakesItsLibreOfficeAlongAndTheNextRunRemovesItsFolder)
{
    ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    const QString temp = path(u"temp"_s);
    QProcess run;
    startProgram(run, folder(), {u"letters"_s, u"--yes"_s, u"--pdf-dir"_s, path(u"pdfs"_s)});
    // Killing the run before its LibreOffice has started under a pelmar-office- profile folder
    // would leave nothing for the cleanup below to prove.
    ASSERT_TRUE(waitUntil([&] { return processUnder(temp + u"/pelmar-office-"_s); }));
    run.kill();
    run.waitForFinished();
    EXPECT_TRUE(waitUntil([&] { return !processUnder(temp); }, 30'000)) << "LibreOffice ended with the program";
    const QStringList left = QDir(temp).entryList({u"pelmar-office-*"_s}, QDir::Dirs);
    ASSERT_EQ(left.size(), 1);
    QDir().mkpath(path(u"precious"_s));
    const QString precious = fileWith(u"precious/letter.docx"_s, "mine");
    // Both a bare name and a numbered one point at the precious folder, so the next run must
    // delete the real leftover profile without following either link.
    for (const QString& planted : {u"pelmar-office-link"_s, u"pelmar-office-99999999-link"_s})
        QFile::link(QFileInfo(precious).path(), temp + u'/' + planted);
    const ProgramResult next = pelmar({u"letters"_s, u"--preview"_s, u"--card"_s, u"C0000001"_s});
    EXPECT_EQ(next.exit, 0) << next.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(temp + u'/' + left.front()));
    EXPECT_TRUE(QFileInfo::exists(precious)) << "a link planted under a profile's name is not followed";
}

TEST_F(CommandLineTest, FaxesAreQueuedAtTheFaxServerOnePerRecipient)
{
    // The spool belongs to the fax server's own user, so the test can only read it as root.
    if (::getuid() != 0)
        GTEST_SKIP() << "the fax server's spool belongs to its own user: run as root";
    FaxServer server;
    // faxRun is kept so that the same command can be repeated after the opt-out below.
    const QStringList faxRun
        = letters(u"fax"_s, QStringList{u"--yes"_s} + sets({u"OptOLE_2=1"_s, u"txtFaxHost="_s + server.host()}));
    const ProgramResult result = pelmar(faxRun);
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, u"הודעה: משלוח הפקסים הסתיים\nנשלחו 2 פקסים; 0 לא נשלחו.\n"_s);
    const QList<FaxJob> jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].value(u"number"_s), u"1234567"_s);
    EXPECT_EQ(jobs[1].value(u"number"_s), u"1555"_s) << "the contact's fax";
    EXPECT_EQ(jobs[1].value(u"receiver"_s), u"Smith & <Sons>"_s);

    // The rerun adds only one job (2 + 1 = 3), sent to 1555, so the listed 123-4567 blocked the
    // 1234567 recipient even though the area prefix was left out.
    ASSERT_EQ(pelmar({u"optout"_s, u"add"_s, u"123-4567"_s}).exit, 0);
    EXPECT_EQ(pelmar(faxRun).exit, 0);
    ASSERT_EQ(server.jobs().size(), 3) << "a number listed without the local area prefix gets no fax";
    EXPECT_EQ(server.jobs()[2].value(u"number"_s), u"1555"_s);
}

}  // namespace
}  // namespace pelmar::test
