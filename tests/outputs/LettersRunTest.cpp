/*
 * Runs the letter output through the fixture's runLetters against a PrintServer and counts
 * converter starts, checking what each run shows, leaves behind and prints. The first test walks a
 * table of failing or empty runs, resetting the shared options, message boxes and stop flag before
 * each, since the fixture keeps them from one run to the next. The second feeds templates of other
 * formats, first an RTF whose fields are lost and then an ODT made by a real soffice, and checks
 * that one converter serves the template and the letters.
 */
#include "common/UserText.h"
#include "outputs/LetterFixture.h"
#include "outputs/WorkFilesLock.h"
#include "selection/SelectedCards.h"

#include <QFileInfo>
#include <QProcess>

#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

class LettersTest : public LetterTest {
protected:
    // Read after each run through jobs() and received(n); no failing case may leave a job on it.
    PrintServer printer;
};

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
    // Each case gives the printer and template to set, the expected box title and text (empty text
    // means no box and a finished mailing), the work files expected in the temp folder afterwards,
    // and whether another run holds the work-files lock.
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
        // The case with no expected text runs with the first fax field off; every other case turns
        // it on.
        options.faxField[0] = !c.text.isEmpty();
        options.printer = c.printer;
        options.faxFile = c.faxFile;
        messages.boxes.clear();
        state.StopRequested = false;
        // A stale work file is planted before each case; the expected left list shows that the
        // missing template and the locked run keep it, while the other cases clear it.
        writeFile(tempPath(u"pmfx0001.docx"_s), "earlier");
        // The optional keeps the lock only within this iteration, so the next case starts without
        // it.
        std::optional<WorkFilesLock> heldByAnotherRun;
        if (c.anotherRun)
            heldByAnotherRun.emplace();
        runLetters();
        EXPECT_EQ(messages.boxes, (c.text.isEmpty() ? QList<Box>() : QList<Box>{{u"critical"_s, c.title, c.text}}));
        // Only the failure title stops the mailing; the missing-template case shows the other
        // title and leaves StopRequested false.
        EXPECT_EQ(state.StopRequested, c.title == u"תקלה"_s) << "a failure stops the mailing";
        EXPECT_EQ(lastStep(), c.text.isEmpty() ? u"הדיוור הסתיים"_s : QString());
        EXPECT_EQ(workFiles(), c.left);
        EXPECT_TRUE(printer.jobs().isEmpty());
        EXPECT_EQ(converter.starts(), 0);
    }

    // A missing LibreOffice says what to install.
    leaveOut(u"soffice"_s);
    // leaveOut has taken soffice away, so this run must fail before printing; the box text is
    // pinned only at its start and end.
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

// A template of another format is converted to .docx once for the run, and used only when the
// ticked rows' fields came through; one LibreOffice converts both templates and the letters.
TEST_F(LettersTest, ATemplateOfAnotherFormatIsUsedWhenItsFieldsCameThroughTheConversion)
{
    tick({0, 1});
    // The RTF converts but carries no form fields, so the required CustomerName is lost and the
    // run refuses the template before any job.
    options.faxFile = fileWith(u"plain.rtf"_s, "{\\rtf1 no fields}");
    runLetters();
    EXPECT_EQ(messages.boxes,
              (QList<Box>{{u"critical"_s, u"תקלה"_s,
                           u"קובץ המכתב \"%1\" הומר ל-docx, ושדה הטופס \"%2\" לא נשמר בהמרה. יש לשמור את המכתב "
                           "כמסמך Word ‏(docx) ולבחור אותו שוב."_s.arg(
                               isolated(options.faxFile), isolated(u"CustomerName"_s))}}));
    EXPECT_TRUE(printer.jobs().isEmpty());

    const QString odt = path(u"odt"_s);
    // Makes an ODT copy of the letter template with a real soffice in its own profile folder, so
    // the next run converts a template that keeps its fields.
    QProcess soffice;
    soffice.start(u"soffice"_s,
                  {u"-env:UserInstallation=file://"_s + odt + u"/profile"_s, u"--headless"_s, u"--convert-to"_s,
                   u"odt"_s, u"--outdir"_s, odt, fileWith(u"מכתב.docx"_s, letterTemplate())});
    // Waits up to 120 seconds; a timeout fails the test before the run.
    ASSERT_TRUE(soffice.waitForFinished(120'000));
    options.faxFile = odt + u"/מכתב.odt"_s;
    options.selectAccount = true;
    // With selectAccount on, the two selected cards make two letters, hence two received jobs.
    replaceSelectedCards(state, {u"L1"_s, u"L2"_s});
    messages.boxes.clear();
    state.StopRequested = false;
    runLetters();
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    EXPECT_EQ(printer.received(2).size(), 2);
    // pmfx0000 holds the converted template, and the second letter's ContactName must read Ron.
    EXPECT_EQ(fieldResult(tempPath(u"pmfx0002.docx"_s), u"ContactName"_s), u"Ron"_s);
    EXPECT_TRUE(QFileInfo::exists(tempPath(u"pmfx0000.docx"_s))) << "the converted template";
    // A single start covers converting the template and the letters both.
    EXPECT_EQ(converter.starts(), 1);
}

}  // namespace
}  // namespace pelmar::test
