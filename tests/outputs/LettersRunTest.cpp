#include "common/UserText.h"
#include "outputs/LetterDelivery.h"
#include "outputs/LetterFixture.h"
#include "outputs/Output.h"
#include "selection/SelectedCards.h"
#include "support/PrintServer.h"
#include "support/Processes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The text of a PDF, as pdftotext reads it.
QString pdfText(const QByteArray& pdf)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-"_s, u"-"_s});
    pdftotext.write(pdf);
    pdftotext.closeWriteChannel();
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class LettersTest : public LetterTest {
protected:
    PrintServer printer;
};

TEST_F(LettersTest, PrintsOneLetterPerRecipientWithTheirDataInTheTemplatesFields)
{
    tick({0, 1, 2, 3, 4});
    options.faxExpr[4] = u"OCRD.CardCode"_s;
    options.deptTag = u"1"_s;  // the letters query gives the contact's position as "Department"
    runLetters();
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    const QList<QByteArray> printed = printer.received(5);
    ASSERT_EQ(printed.size(), 5);
    for (const QByteArray& pdf : printed)
        EXPECT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(20).toStdString();
    EXPECT_TRUE(pdfText(printed[0]).contains(u"כהן & בניו"_s)) << qPrintable(pdfText(printed[0]));
    EXPECT_TRUE(pdfText(printed[1]).contains(u"Levi Ltd"_s)) << qPrintable(pdfText(printed[1]));
    EXPECT_EQ(
        workFiles(),
        QStringList({u"pmfx0001.docx"_s, u"pmfx0001.pdf"_s, u"pmfx0002.docx"_s, u"pmfx0002.pdf"_s, u"pmfx0003.docx"_s,
                     u"pmfx0003.pdf"_s, u"pmfx0004.docx"_s, u"pmfx0004.pdf"_s, u"pmfx0005.docx"_s, u"pmfx0005.pdf"_s}));
    const QString first = tempPath(u"pmfx0001.docx"_s);
    EXPECT_EQ(fieldResult(first, u"CustomerName"_s), u"כהן & בניו"_s);
    EXPECT_EQ(fieldResult(first, u"ContactName"_s), u"דנה לוי"_s);
    EXPECT_EQ(fieldResult(first, u"Position"_s), u"מנהלת"_s);
    EXPECT_EQ(fieldResult(first, u"Department"_s), u""_s);
    EXPECT_EQ(fieldResult(first, u"Field4"_s), u"L1"_s) << "a free row reads its expression's column";
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0003.docx"_s), u"CustomerName"_s), u""_s) << "a Null name is empty";
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0005.docx"_s), u"CustomerName"_s), u"Evil \"Co\"; a@b\nJPARM X"_s);
    EXPECT_EQ(lastStep(), u"הדיוור הסתיים"_s);
    EXPECT_EQ(progress.reports.back().fraction, 0);

    // The label page's choice puts the contact's notes in Department instead.
    options.faxField.fill(false);
    tick({2, 3});
    options.deptTag = u"0"_s;
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s});
    runLetters();
    EXPECT_EQ(printer.received(6).size(), 6);
    EXPECT_EQ(fieldResult(first, u"Position"_s), u""_s);
    EXPECT_EQ(fieldResult(first, u"Department"_s), u"רכש"_s);
    EXPECT_EQ(converter.starts(), 1) << "one LibreOffice serves the converter's runs";
}

TEST_F(LettersTest, OnlyTheSelectedCardsAreLettersAndTheRunStartsByRemovingTheEarlierWorkDocuments)
{
    for (const QString& name :
         {u"pmfx0007.doc"_s, u"pmfx0009.docx"_s, u"pmfx0003.pdf"_s, u"pmfx12345.docx"_s, u"other.docx"_s})
        writeFile(tempPath(name), "earlier");
    tick({0});
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L2"_s, u"L4"_s});
    runLetters();
    ASSERT_EQ(printer.received(2).size(), 2);
    EXPECT_EQ(workFiles(), QStringList({u"pmfx0001.docx"_s, u"pmfx0001.pdf"_s, u"pmfx0002.docx"_s, u"pmfx0002.pdf"_s}));
    EXPECT_TRUE(QFileInfo::exists(tempPath(u"other.docx"_s)));
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0002.docx"_s), u"CustomerName"_s), u"ללא פקס"_s);
    QList<double> fractions;
    for (const auto& report : progress.reports) {
        if (report.fraction > 0 && (fractions.isEmpty() || fractions.back() != report.fraction))
            fractions << report.fraction;
    }
    EXPECT_EQ(fractions, QList<double>({0.5, 1.0})) << "the bar counts the selected cards only";
}

TEST_F(LettersTest, WithoutATickedRowNothingIsMadeOrPrinted)
{
    runLetters();
    EXPECT_TRUE(messages.boxes.isEmpty());
    EXPECT_TRUE(printer.jobs().isEmpty());
    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_EQ(converter.starts(), 0) << "LibreOffice is not started";
    EXPECT_EQ(lastStep(), u"הדיוור הסתיים"_s);
}

TEST_F(LettersTest, AStoppedRunEndsAfterTheLetterInHandAndTheOutputSaysItsFinishMessage)
{
    tick({0});
    StopToken stopAtOnce(state.StopRequested, [this] { state.StopRequested = true; });
    RunContext run{options, state, services(), progress, stopAtOnce, {}};
    const Output* letters = outputNamed(u"letters"_s);
    letters->run(run);
    EXPECT_EQ(printer.received(1).size(), 1);
    EXPECT_EQ(workFiles(), QStringList({u"pmfx0001.docx"_s, u"pmfx0001.pdf"_s}));
    EXPECT_EQ(lastStep(), u"הדיוור הסתיים"_s);
    EXPECT_EQ(finishText(*letters, run), u"הדפסת המכתבים הסתיימה\nנעצר אחרי 1 מתוך 5 נמענים.\nהודפסו 1 מכתבים."_s);
    EXPECT_TRUE(messages.boxes.isEmpty());
}

TEST_F(LettersTest, LibreOfficeRunsForTheRunAndEndsWithIt)
{
    tick({0});
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s});
    {
        OfficeConverter own;
        RunContext run = context();
        CreateLettersOrFaxes(true, run, own);
        EXPECT_TRUE(processUnder(tempPath({}))) << "started in a profile folder in the temporary folder";
    }
    EXPECT_FALSE(processUnder(tempPath({})));
    EXPECT_EQ(printer.received(1).size(), 1);
}

TEST_F(LettersTest, APrinterCupsDoesNotKnowStopsTheRunBeforeAnyLetterIsMade)
{
    tick({0});
    options.printer = u"no-such-printer"_s;
    runLetters();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].kind, u"critical"_s);
    EXPECT_EQ(messages.boxes[0].title, u"תקלה"_s);
    EXPECT_EQ(
        messages.boxes[0].text,
        u"המדפסת \"%1\" אינה מוכרת לשרת ההדפסה (%2).\nיש לבדוק את המדפסת שבשדה \"מדפסת:\" בעמוד הגדרות המכתב."_s.arg(
            isolated(u"no-such-printer"_s), isolated(u"The printer or class does not exist."_s)));
    EXPECT_TRUE(state.StopRequested);
    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_EQ(converter.starts(), 0);
    EXPECT_NE(lastStep(), u"הדיוור הסתיים"_s);
}

TEST_F(LettersTest, AMissingTemplateIsSaidAndNothingElseHappens)
{
    tick({0});
    writeFile(tempPath(u"pmfx0001.docx"_s), "earlier");
    options.faxFile = path(u"missing.docx"_s);
    runLetters();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0],
              (FakeMessages::Box{
                  u"critical"_s, u"שגיאה"_s,
                  u"קובץ המכתב אינו נמצא: \"%1\" (בשדה \"קובץ לתוכן המכתב\")."_s.arg(isolated(options.faxFile))}));
    EXPECT_EQ(workFiles(), QStringList({u"pmfx0001.docx"_s}));
    EXPECT_EQ(converter.starts(), 0);
    EXPECT_FALSE(state.StopRequested);
}

// A template this user may not read is refused as such with the options, before any converter
// starts. Root reads every file, so as root the check runs as nobody.
TEST(LetterRefusalsTest, ATemplateThisUserMayNotReadIsNamedAsSuch)
{
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0755);
    MailingOptions options;
    options.faxFile = QDir(open.path()).filePath(u"locked.odt"_s);
    writeFile(options.faxFile, "PK\x03\x04");
    ::chmod(QFile::encodeName(options.faxFile).constData(), 0);
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    const QStringList refusals = letterRefusals(options);
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    EXPECT_EQ(refusals,
              QStringList{u"לא ניתן לקרוא את קובץ המכתב \"%1\" (בשדה \"קובץ לתוכן המכתב\"): %2. יש לבדוק את "
                          "הרשאות הקובץ."_s.arg(isolated(options.faxFile), isolated(u"Permission denied"_s))});
}

TEST_F(LettersTest, AFieldTheTemplateLacksStopsTheRunNamingIt)
{
    tick({0});
    options.faxFile = fileWith(u"short.docx"_s, docxWith(paragraph(formField(u"ContactName"_s, {}))));
    runLetters();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(
        messages.boxes[0].text,
        u"במסמך המכתב \"%1\" אין שדה טופס בשם \"%2\"."_s.arg(isolated(options.faxFile), isolated(u"CustomerName"_s)));
    EXPECT_TRUE(state.StopRequested);
    EXPECT_TRUE(printer.jobs().isEmpty());
}

// A PATH of every program of /usr/bin but the one left out.
QString pathWithout(const QString& folder, const QString& program)
{
    QDir().mkpath(folder);
    for (const QFileInfo& file : QDir(u"/usr/bin"_s).entryInfoList(QDir::Files | QDir::System)) {
        if (file.fileName() != program)
            QFile::link(file.absoluteFilePath(), folder + u'/' + file.fileName());
    }
    return folder;
}

class PathWithout : public LettersTest {
protected:
    void TearDown() override
    {
        qputenv("PATH", savedPath_);
        LettersTest::TearDown();
    }
    void leaveOut(const QString& program) { qputenv("PATH", pathWithout(path(u"bin"_s), program).toLocal8Bit()); }

private:
    QByteArray savedPath_ = qgetenv("PATH");
};

// Letters that go one to a book (the template counts all pages) are joined into the one file by
// pdfunite.
TEST_F(PathWithout, PdfuniteSaysWhatToInstall)
{
    tick({0});
    options.faxFile
        = fileWith(u"pages.docx"_s,
                   docxWith(paragraph(formField(u"CustomerName"_s, {}) + u"<w:fldSimple w:instr=\" NUMPAGES \"/>"_s)));
    leaveOut(u"pdfunite"_s);
    RunContext run = context();
    CreateLetters({LetterTarget::Kind::OneFile, path(u"all.pdf"_s)}, run, converter);
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].text,
              u"לאיחוד המכתבים לקובץ אחד חסרה התוכנה pdfunite. יש להתקין את החבילה "
              "poppler-utils: sudo apt-get install poppler-utils"_s);
    EXPECT_FALSE(QFileInfo::exists(path(u"all.pdf"_s)));
}

TEST_F(PathWithout, LibreOfficeSaysWhatToInstall)
{
    tick({0});
    leaveOut(u"soffice"_s);
    runLetters();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"חסר רכיב של LibreOffice (soffice"_s)) << messages.boxes[0];
    EXPECT_TRUE(messages.boxes[0].text.endsWith(u"sudo apt-get install libreoffice-writer-nogui python3-uno"_s));
    EXPECT_TRUE(printer.jobs().isEmpty());
}

// The template saved by LibreOffice in another format, beside it.
QString convertedTemplate(const QString& docx, const QString& format, const QString& folder)
{
    QProcess soffice;
    soffice.start(u"soffice"_s,
                  {u"-env:UserInstallation=file://"_s + folder + u"/profile"_s, u"--headless"_s, u"--convert-to"_s,
                   format, u"--outdir"_s, folder, docx});
    soffice.waitForFinished(120'000);
    return folder + u'/' + QFileInfo(docx).completeBaseName() + u'.' + format;
}

TEST_F(LettersTest, ATemplateOfAnotherFormatIsConvertedOnceAndUsedWhenItsFieldsCameThrough)
{
    tick({0, 1});
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s, u"L2"_s});
    options.faxFile = convertedTemplate(options.faxFile, u"odt"_s, path(u"odt"_s));
    runLetters();
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_EQ(printer.received(2).size(), 2);
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0002.docx"_s), u"ContactName"_s), u"Ron"_s);
    EXPECT_TRUE(QFileInfo::exists(tempPath(u"pmfx0000.docx"_s))) << "the converted template";
    EXPECT_EQ(converter.starts(), 1);
}

TEST_F(LettersTest, ATemplateWhoseFieldsWereLostInTheConversionIsRefusedSayingSo)
{
    tick({0});
    options.faxFile = convertedTemplate(options.faxFile, u"rtf"_s, path(u"rtf"_s));
    runLetters();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].text,
              u"קובץ המכתב \"%1\" הומר ל-docx, ושדה הטופס \"%2\" לא נשמר בהמרה. "
              "יש לשמור את המכתב כמסמך Word ‏(docx) ולבחור אותו שוב."_s.arg(
                  isolated(options.faxFile), isolated(u"CustomerName"_s)));
    EXPECT_TRUE(printer.jobs().isEmpty());
}

}  // namespace
}  // namespace pelmar::test
