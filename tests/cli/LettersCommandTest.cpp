#include "cli/CommandLineCompany.h"
#include "support/Docx.h"
#include "support/FaxServer.h"
#include "support/PrintServer.h"

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class LettersCommandTest : public CommandLineTest {
protected:
    // The command with a template of the customer's name, for the cards C1 and C2.
    ProgramResult run(const QString& command, const QStringList& more = {})
    {
        const QString letter = fileWith(u"letter.docx"_s, docxWith(paragraph(formField(u"CustomerName"_s, {}), true)));
        return pelmar(QStringList{command, u"--yes"_s, u"--set"_s, u"txtFaxFile="_s + letter, u"--set"_s,
                                  u"chkFaxField_0=1"_s, u"--card"_s, u"C1"_s, u"--card"_s, u"C2"_s}
                      + more);
    }
};

TEST_F(LettersCommandTest, LettersArePrintedOnTheCupsPrinterOnePerRecipient)
{
    PrintServer printer;
    const ProgramResult result = run(u"letters"_s);
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, u"הודעה: הדפסת המכתבים הסתיימה\nהודפסו 2 מכתבים.\n"_s);
    const QList<QByteArray> printed = printer.received(2);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[0].startsWith("%PDF-"));
    EXPECT_EQ(fieldResult(path(u"temp/pmfx0002.docx"_s), u"CustomerName"_s), u"Smith & <Sons>"_s);
}

TEST_F(LettersCommandTest, TheDemoCompanysLettersComeOutWithItsOwnTemplate)
{
    PrintServer printer;
    ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    const ProgramResult result
        = pelmar({u"letters"_s, u"--yes"_s, u"--card"_s, u"C0000001"_s, u"--card"_s, u"C0000003"_s});
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(printer.received(2).size(), 2);
    EXPECT_EQ(fieldResult(path(u"temp/pmfx0002.docx"_s), u"CustomerName"_s), u"אברהם בע\"מ"_s);
    EXPECT_FALSE(fieldResult(path(u"temp/pmfx0002.docx"_s), u"ContactName"_s).isEmpty());
}

TEST_F(LettersCommandTest, APrinterThatIsNotThereFailsTheCommand)
{
    PrintServer printer;
    const ProgramResult result = run(u"letters"_s, {u"--set"_s, u"txtPrinter=nowhere"_s});
    EXPECT_EQ(result.exit, 1);
    EXPECT_TRUE(result.err.startsWith(u"תקלה: המדפסת \"nowhere\" לא קיבלה את המכתב: "_s)) << result.err.toStdString();
    EXPECT_TRUE(result.err.endsWith(u"הודעה: הדיוור נעצר בגלל התקלה שהוצגה, ולא הסתיים.\n"_s))
        << "a failed run does not say it finished";
}

TEST_F(LettersCommandTest, FaxesAreQueuedAtTheFaxServerOnePerRecipient)
{
    FaxServer server;
    const ProgramResult result
        = run(u"fax"_s, {u"--set"_s, u"OptOLE_2=1"_s, u"--set"_s, u"txtFaxHost="_s + server.host()});
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, u"הודעה: משלוח הפקסים הסתיים\nנשלחו 2 פקסים; 0 לא נשלחו.\n"_s);
    const QList<FaxJob> jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].value(u"number"_s), u"1234567"_s);
    EXPECT_EQ(jobs[1].value(u"number"_s), u"1555"_s) << "the contact's fax";
    EXPECT_EQ(jobs[1].value(u"receiver"_s), u"Smith & <Sons>"_s);
}

}  // namespace
}  // namespace pelmar::test
