#include "common/BoundedRead.h"
#include "common/UserText.h"
#include "outputs/LetterDelivery.h"
#include "outputs/LetterFixture.h"
#include "outputs/Output.h"
#include "outputs/WorkFilesLock.h"
#include "selection/SelectedCards.h"
#include "support/Processes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

class LettersTest : public LetterTest {
protected:
    PrintServer printer;
};

// Two runs over one LibreOffice: every card with the four fixed fields and a free row, then the
// cards chosen on the selection page with the label page's choice of the contact's notes.
TEST_F(LettersTest, PrintsOneLetterPerRecipientWithTheirDataInTheTemplatesFields)
{
    for (const QString& name :
         {u"pmfx0007.doc"_s, u"pmfx0009.docx"_s, u"pmfx0003.pdf"_s, u"pmfx12345.docx"_s, u"other.docx"_s})
        writeFile(tempPath(name), "earlier");
    tick({0, 1, 2, 3, 4});
    options.faxExpr[4] = u"OCRD.CardCode"_s;
    options.deptTag = u"1"_s;  // the letters query gives the contact's position as "Department"
    bool yieldedWhileConverting = false;
    StopToken watching(state.StopRequested,
                       [&] { yieldedWhileConverting |= lastStep() == u"ממיר את המכתבים ל-PDF"_s; });
    RunContext run{options, state, services(), progress, watching, {}};
    CreateLettersOrFaxes(true, run, converter);
    EXPECT_TRUE(yieldedWhileConverting) << "the window goes on while LibreOffice works";
    EXPECT_FALSE(converter.whileWaiting()) << "for the run alone";
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_TRUE(processUnder(tempPath({}))) << "LibreOffice runs in a profile folder in the temporary folder";
    const QList<QByteArray> printed = printer.received(5);
    ASSERT_EQ(printed.size(), 5);
    for (const QByteArray& pdf : printed)
        EXPECT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(20).toStdString();
    EXPECT_TRUE(pdfText(fileWith(u"1.pdf"_s, printed[0])).contains(u"כהן & בניו"_s));
    EXPECT_TRUE(pdfText(fileWith(u"2.pdf"_s, printed[1])).contains(u"Levi Ltd"_s));
    EXPECT_EQ(
        workFiles(),
        QStringList({u"pmfx0001.docx"_s, u"pmfx0001.pdf"_s, u"pmfx0002.docx"_s, u"pmfx0002.pdf"_s, u"pmfx0003.docx"_s,
                     u"pmfx0003.pdf"_s, u"pmfx0004.docx"_s, u"pmfx0004.pdf"_s, u"pmfx0005.docx"_s, u"pmfx0005.pdf"_s}))
        << "the earlier work documents are removed first";
    EXPECT_TRUE(QFileInfo::exists(tempPath(u"other.docx"_s)));
    const QString first = tempPath(u"pmfx0001.docx"_s), second = tempPath(u"pmfx0002.docx"_s);
    EXPECT_EQ(fieldResult(first, u"CustomerName"_s), u"כהן & בניו"_s);
    EXPECT_EQ(fieldResult(first, u"ContactName"_s), u"דנה לוי"_s);
    EXPECT_EQ(fieldResult(first, u"Position"_s), u"מנהלת"_s);
    EXPECT_EQ(fieldResult(first, u"Department"_s), u""_s);
    EXPECT_EQ(fieldResult(first, u"Field4"_s), u"L1"_s) << "a free row reads its expression's column";
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0003.docx"_s), u"CustomerName"_s), u""_s) << "a Null name is empty";
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0005.docx"_s), u"CustomerName"_s), u"Evil \"Co\"; a@b #5\nJPARM X"_s);
    EXPECT_EQ(lastStep(), u"הדיוור הסתיים"_s);
    EXPECT_EQ(progress.reports.back().fraction, 0);

    options.faxField.fill(false);
    tick({0, 2, 3, 4});
    options.faxExpr[4] = u"1000000.0"_s;
    options.deptTag = u"0"_s;
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s, u"L4"_s});
    progress.reports.clear();
    runLetters();
    EXPECT_EQ(printer.received(7).size(), 7);
    EXPECT_EQ(workFiles(), QStringList({u"pmfx0001.docx"_s, u"pmfx0001.pdf"_s, u"pmfx0002.docx"_s, u"pmfx0002.pdf"_s}));
    EXPECT_EQ(fieldResult(first, u"Position"_s), u""_s);
    EXPECT_EQ(fieldResult(first, u"Department"_s), u"רכש"_s);
    EXPECT_EQ(fieldResult(second, u"CustomerName"_s), u"ללא פקס"_s);
    EXPECT_EQ(fieldResult(first, u"Field4"_s), u"1000000"_s) << "an amount is merged in digits, not as 1e+06";
    QList<double> fractions;
    for (const auto& report : progress.reports) {
        if (report.fraction > 0 && (fractions.isEmpty() || fractions.back() != report.fraction))
            fractions << report.fraction;
    }
    EXPECT_EQ(fractions, QList<double>({0.5, 1.0})) << "the bar counts the selected cards only";
    EXPECT_EQ(converter.starts(), 1) << "one LibreOffice serves the converter's runs";
}

// The output starts a LibreOffice of its own for the run and ends it with the run.
TEST_F(LettersTest, AStoppedRunEndsAfterTheLetterInHandAndTheOutputSaysItsFinishMessage)
{
    tick({0});
    StopToken stopAtOnce(state.StopRequested, [this] { state.StopRequested = true; });
    RunContext run{options, state, services(), progress, stopAtOnce, {}};
    const Output* letters = outputNamed(u"letters"_s);
    letters->run(run);
    EXPECT_FALSE(processUnder(tempPath({}))) << "LibreOffice ended with the run";
    EXPECT_EQ(printer.received(1).size(), 1);
    EXPECT_EQ(workFiles(), QStringList({u"pmfx0001.docx"_s, u"pmfx0001.pdf"_s}));
    EXPECT_EQ(lastStep(), u"הדיוור הסתיים"_s);
    EXPECT_EQ(finishText(*letters, run), u"הדפסת המכתבים הסתיימה\nנעצר אחרי 1 מתוך 5 נמענים.\nהודפסו 1 מכתבים."_s);
    EXPECT_TRUE(messages.boxes.isEmpty());
}

// Runs that print nothing: the box each shows, whether it stops the mailing, the work documents
// it leaves; none starts LibreOffice, nor a run that finds none.
TEST_F(LettersTest, ARunThatPrintsNothingSaysWhyAndStartsNoLibreOfficeAndAMissingOneIsNamed)
{
    const QString missing = path(u"missing.docx"_s);
    const QString lacking = fileWith(u"short.docx"_s, docxWith(paragraph(formField(u"ContactName"_s, {}))));
    const QString unknown = u"המדפסת \"%1\" אינה מוכרת לשרת ההדפסה (%2).\nיש לבדוק את המדפסת שבשדה \"מדפסת:\" "
                            "בעמוד הגדרות למשלוח מכתב."_s.arg(isolated(u"no-such-printer"_s),
                                                              isolated(u"The printer or class does not exist."_s));
    const QString notFound = u"קובץ המכתב אינו נמצא: \"%1\" (בשדה \"קובץ לתוכן המכתב\")."_s.arg(isolated(missing));
    const QString noField
        = u"במסמך המכתב \"%1\" אין שדה טופס בשם \"%2\"."_s.arg(isolated(lacking), isolated(u"CustomerName"_s));
    const QString beside = u"הכנת מכתבים או פקסים כבר פועלת בתהליך אחר, וקובצי העבודה שלה בתיקייה הזמנית. לא נעשה "
                           "דבר; אפשר להפעיל את הדיוור שוב כשתסתיים."_s;
    const struct {
        QString printer, faxFile, title, text;
        QStringList left;
        bool anotherRun = false;
    } cases[] = {
        {{}, options.faxFile, {}, {}, {}},
        {u"no-such-printer"_s, options.faxFile, u"תקלה"_s, unknown, {}},
        {{}, missing, u"שגיאה"_s, notFound, {u"pmfx0001.docx"_s}},
        {{}, lacking, u"תקלה"_s, noField, {}},
        {{}, options.faxFile, u"תקלה"_s, beside, {u"pmfx0001.docx"_s}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        options.faxField[0] = !c.text.isEmpty();
        options.printer = c.printer;
        options.faxFile = c.faxFile;
        messages.boxes.clear();
        state.StopRequested = false;
        writeFile(tempPath(u"pmfx0001.docx"_s), "earlier");
        std::optional<WorkFilesLock> heldByAnotherRun;
        if (c.anotherRun)
            heldByAnotherRun.emplace();
        runLetters();
        EXPECT_EQ(messages.boxes, (c.text.isEmpty() ? QList<Box>() : QList<Box>{{u"critical"_s, c.title, c.text}}));
        EXPECT_EQ(state.StopRequested, c.title == u"תקלה"_s) << "a failure stops the mailing";
        EXPECT_EQ(lastStep(), c.text.isEmpty() ? u"הדיוור הסתיים"_s : QString());
        EXPECT_EQ(workFiles(), c.left);
        EXPECT_TRUE(printer.jobs().isEmpty());
        EXPECT_EQ(converter.starts(), 0);
    }

    // A missing LibreOffice says what to install.
    leaveOut(u"soffice"_s);
    messages.boxes.clear();
    state.StopRequested = false;
    runLetters();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"חסר רכיב של LibreOffice (soffice"_s)) << messages.boxes[0];
    EXPECT_TRUE(messages.boxes[0].text.endsWith(
        u"sudo apt-get install python3-uno, ואם אין במחשב LibreOffice Writer גם libreoffice-writer (או "
        "libreoffice-writer-nogui במחשב בלי שולחן עבודה)"_s));
    EXPECT_TRUE(printer.jobs().isEmpty());
}

// A template this user may not read, or too large, is refused as such with the options, before
// any converter starts. Root reads every file, so as root the check runs as nobody.
TEST(LetterRefusalsTest, ATemplateThisUserMayNotReadOrTooLargeIsNamedAsSuch)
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

    options.faxFile = QDir(open.path()).filePath(u"large.odt"_s);
    QFile large(options.faxFile);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(kTemplateLimit + 1));  // sparse: takes no disk
    EXPECT_EQ(letterRefusals(options), QStringList{tooLarge(u"קובץ המכתב"_s, options.faxFile, kTemplateLimit)});
    ASSERT_TRUE(large.resize(kTemplateLimit));
    EXPECT_EQ(letterRefusals(options), QStringList()) << "the limit itself is allowed";
}

// A template of another format is converted to .docx once for the run, and used only when the
// ticked rows' fields came through; one LibreOffice converts both templates and the letters.
TEST_F(LettersTest, ATemplateOfAnotherFormatIsUsedWhenItsFieldsCameThroughTheConversion)
{
    tick({0, 1});
    options.faxFile = fileWith(u"plain.rtf"_s, "{\\rtf1 no fields}");
    runLetters();
    EXPECT_EQ(messages.boxes,
              (QList<Box>{{u"critical"_s, u"תקלה"_s,
                           u"קובץ המכתב \"%1\" הומר ל-docx, ושדה הטופס \"%2\" לא נשמר בהמרה. יש לשמור את המכתב "
                           "כמסמך Word ‏(docx) ולבחור אותו שוב."_s.arg(
                               isolated(options.faxFile), isolated(u"CustomerName"_s))}}));
    EXPECT_TRUE(printer.jobs().isEmpty());

    const QString odt = path(u"odt"_s);
    QProcess soffice;
    soffice.start(u"soffice"_s,
                  {u"-env:UserInstallation=file://"_s + odt + u"/profile"_s, u"--headless"_s, u"--convert-to"_s,
                   u"odt"_s, u"--outdir"_s, odt, fileWith(u"מכתב.docx"_s, letterTemplate())});
    ASSERT_TRUE(soffice.waitForFinished(120'000));
    options.faxFile = odt + u"/מכתב.odt"_s;
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s, u"L2"_s});
    messages.boxes.clear();
    state.StopRequested = false;
    runLetters();
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_EQ(printer.received(2).size(), 2);
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0002.docx"_s), u"ContactName"_s), u"Ron"_s);
    EXPECT_TRUE(QFileInfo::exists(tempPath(u"pmfx0000.docx"_s))) << "the converted template";
    EXPECT_EQ(converter.starts(), 1);
}

}  // namespace
}  // namespace pelmar::test
