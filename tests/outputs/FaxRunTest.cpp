#include "outputs/ExternalProgram.h"
#include "outputs/FaxSending.h"
#include "outputs/LetterFixture.h"
#include "selection/SelectedCards.h"
#include "support/CompanyRows.h"
#include "support/FaxServer.h"
#include "support/PgCluster.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(FaxDetails, DigitsRecipientNameAndTheFaxServicesDialString)
{
    EXPECT_EQ(GetDigitsOnly(u"+972 (4) 811-2233 ext.٣ ۴"_s), u"97248112233"_s) << "ASCII digits only";
    EXPECT_EQ(GetRecipientName(QVariant()), u"לקוח נכבד"_s);
    EXPECT_EQ(GetRecipientName(u""_s), u""_s);
    struct Case {
        QString prefix, area, number, dialled;
    };
    for (const Case& c :
         {Case{u"04"_s, u""_s, u"041234567"_s, u"1234567"_s}, Case{u"04"_s, u""_s, u"031234567"_s, u"031234567"_s},
          Case{u"04"_s, u"04"_s, u"1234567"_s, u"1234567"_s}, Case{u"04"_s, u"03"_s, u"1234567"_s, u"031234567"_s},
          Case{u"04"_s, u""_s, u"0"_s, u"0"_s}, Case{u"04"_s, u""_s, u"04"_s, u""_s},
          Case{u""_s, u""_s, u"041234567"_s, u"041234567"_s}}) {
        FaxDetails details;
        details.LocalAreaPrefix = c.prefix;
        details.AreaCode = c.area;
        details.FaxNumber = c.number;
        EXPECT_EQ(faxServiceDialString(details), c.dialled) << c.prefix.toStdString() << '|' << c.number.toStdString();
    }
}

class FaxTest : public LetterTest {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the fax server's spool belongs to its own user: run as root";
        server = std::make_unique<FaxServer>();
        LetterTest::SetUp();
        options.faxHost = server->host();
        options.faxSubject = u"מבצע \"חם\";\nהיום -n C:\\1\\"_s;
        options.faxDelay = u"5"_s;
        options.localAreaPrefix = u"04"_s;
        tick({0});
    }

    // Each queued job's destination number.
    QStringList numbers() const
    {
        QStringList numbers;
        for (const FaxJob& job : server->jobs())
            numbers << job.value(u"number"_s);
        return numbers;
    }

    static bool hasCover(const FaxJob& job)
    {
        return job.values.values(u"postscript"_s).join(u' ').contains(u".cover"_s);
    }

    std::unique_ptr<FaxServer> server;
};

// A Ctrl-C at the terminal goes to its whole foreground process group: a program a run waits for
// (sendfax, pdfunite) is in a group of its own, so that the run finishes the recipient in hand.
TEST(ExternalProgram, AProgramARunWaitsForIsOutOfItsProcessGroupAndAFailureIsToldInHebrew)
{
    const int connection = ::open("/dev/null", O_RDONLY);  // as a driver's socket: no close-on-exec
    ASSERT_GT(connection, STDERR_FILENO);
    const mode_t usersMask = ::umask(022);
    const ProgramResult group = runProgram(
        u"sh"_s,
        {u"-c"_s, u"cut -d' ' -f5 /proc/$$/stat; test ! -e /proc/$$/fd/%1 || echo held; umask"_s.arg(connection)},
        30'000, [] {});
    ::umask(usersMask);
    ::close(connection);
    ASSERT_TRUE(group.succeeded()) << group.reason().toStdString();
    const int itsGroup = group.output.section(u'\n', 0, 0).toInt();
    EXPECT_GT(itsGroup, 0);
    EXPECT_NE(itsGroup, ::getpgrp());
    EXPECT_FALSE(group.output.contains(u"held"_s)) << "nor does it hold this program's files";
    EXPECT_TRUE(group.output.endsWith(u"\n0077\n"_s)) << "what it makes is the user's alone";

    // A program past its time is killed with what it started; the window's events go on meanwhile.
    int yields = 0;
    const ProgramResult late
        = runProgram(u"sh"_s, {u"-c"_s, u"sleep 60 & echo $!; wait"_s}, 500, [&yields] { ++yields; });
    EXPECT_EQ(late.exitCode, -1);
    EXPECT_GE(yields, 5);
    EXPECT_EQ(late.reason(), u"התוכנה לא הסתיימה בזמן, או נעצרה בתקלה: "_s + late.output.trimmed())
        << "what it printed before it was killed is no answer of its own";
    const QString started = u"/proc/%1/stat"_s.arg(late.output.trimmed());
    QDeadlineTimer patience(10'000);
    while (QFile::exists(started) && !readFile(started).contains(") Z ") && !patience.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(!QFile::exists(started) || readFile(started).contains(") Z ")) << "the sleep it started lives on";

    // A failure with no words of its own, or no program, is told in Hebrew.
    EXPECT_EQ(runProgram(u"sh"_s, {u"-c"_s, u"exit 3"_s}, 30'000).reason(), u"התוכנה הסתיימה בקוד 3"_s);

    const QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    const QString missing = FaxServerClient(QString()).submit({}, u"1234"_s, {u"fax.pdf"_s});
    qputenv("PATH", path);
    EXPECT_EQ(missing,
              u"Error number: 127, לשליחת הפקסים חסרה התוכנה sendfax. יש להתקין את החבילה "
              "hylafax-client: sudo apt-get install hylafax-client"_s);
    FaxDetails details;
    details.CoverFile = emptyBin.filePath(u"gone/cover.pdf"_s);
    EXPECT_TRUE(SendFaxByWinFax(details, FaxServerClient(QString()))
                    .startsWith(u"Error number: 75, לא ניתן לכתוב את הקובץ \u2068%1"_s.arg(details.CoverFile)))
        << "a cover page that cannot be written is that fax's failure";
}

// Then a number on the opt-out list gets no fax in any form the same line is dialled in:
// international, or with and without the local area prefix on either side.
TEST_F(FaxTest, TheFaxServiceQueuesOneJobPerRecipientWithANumberNotOptedOutAndNoCoverPage)
{
    options.faxTransport = 2;
    const qint64 submitted = QDateTime::currentSecsSinceEpoch();
    runLetters(false);
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.front();
    // L1 without its area digits; L2's contact fax; L3 its contact's; L4 skipped; L5 another area.
    EXPECT_EQ(numbers(), QStringList({u"1234567"_s, u"97248112233"_s, u"9876543"_s, u"097654321"_s}));
    const QList<FaxJob> jobs = server->jobs();
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_EQ(jobs[0].value(u"receiver"_s), u"כהן & בניו"_s);
    EXPECT_EQ(jobs[2].value(u"receiver"_s), u"לקוח נכבד"_s) << "a Null name";
    EXPECT_EQ(jobs[3].value(u"receiver"_s), u"Evil \"Co\"; a＠b ＃5 JPARM X"_s)
        << "one line, its @ no separator and its # no subaddress";
    for (const FaxJob& job : jobs) {
        EXPECT_EQ(job.value(u"regarding"_s), u"מבצע \"חם\"; היום -n C:＼1＼"_s)
            << "one line, its backslashes no escapes";
        EXPECT_EQ(job.value(u"jobtag"_s), u"מבצע \"חם\"; היום -n C:＼1＼"_s);
        EXPECT_FALSE(hasCover(job));
        EXPECT_TRUE(job.value(u"pdf"_s).endsWith(u".pdf."_s + job.value(u"jobid"_s)))
            << job.value(u"pdf"_s).toStdString();
        // Five minutes from now, to the minute.
        const qint64 due = job.value(u"tts"_s).toLongLong();
        EXPECT_GE(due, submitted - submitted % 60 + 5 * 60);
        EXPECT_LE(due, QDateTime::currentSecsSinceEpoch() + 5 * 60);
    }
    EXPECT_EQ(
        workFiles(),
        QStringList({u"pmfx0001.docx"_s, u"pmfx0001.pdf"_s, u"pmfx0002.docx"_s, u"pmfx0002.pdf"_s, u"pmfx0003.docx"_s,
                     u"pmfx0003.pdf"_s, u"pmfx0004.docx"_s, u"pmfx0005.docx"_s, u"pmfx0005.pdf"_s}))
        << "no PDF for the recipient without a number";
    EXPECT_EQ(converter.starts(), 1);

    options.toCard = u"L6"_s;
    options.optOutFile = fileWith(u"optout.txt"_s, "+972-4-123 4567\n987-6543\n04-9721234\n");
    RunContext run = context();
    CreateLettersOrFaxes(false, run, converter);
    EXPECT_EQ(numbers().mid(4), QStringList({u"97248112233"_s, u"097654321"_s}))
        << "L1, L3 and L6 asked to be left alone";
    EXPECT_EQ(run.outcome, u"נשלחו 2 פקסים; 0 לא נשלחו. ל-1 נמענים אין מספר פקס. 3 נמענים ביקשו שלא לפנות אליהם."_s);
}

TEST_F(FaxTest, TheDesktopFaxSendsACoverPageAndTheNumberAsGivenAndSkipsAnEmptyNumber)
{
    options.faxTransport = 1;
    options.faxDelay = u"not a number"_s;
    options.faxSubject = u"מבצע "_s.repeated(60);
    const qint64 submitted = QDateTime::currentSecsSinceEpoch();
    RunContext run = context();
    CreateLettersOrFaxes(false, run, converter);
    EXPECT_EQ(numbers(), QStringList({u"041234567"_s, u"97248112233"_s, u"049876543"_s, u"097654321"_s}));
    EXPECT_TRUE(messages.boxes.isEmpty()) << "L4 has no number: no job to nobody, no box";
    EXPECT_EQ(run.outcome, u"נשלחו 4 פקסים; 0 לא נשלחו. ל-1 נמענים אין מספר פקס."_s);
    EXPECT_EQ(run.delivery.reached, 4);
    EXPECT_EQ(run.delivery.ending, Delivery::Ending::Completed);
    for (const FaxJob& job : server->jobs()) {
        EXPECT_FALSE(hasCover(job)) << "the server's own cover page draws no Hebrew";
        EXPECT_EQ(job.values.values(u"pdf"_s).size(), 2) << "the cover page, then the letter";
        EXPECT_EQ(job.value(u"regarding"_s), options.faxSubject.left(222)) << "as much as the server's line holds";
        EXPECT_EQ(job.value(u"company"_s), job.value(u"receiver"_s).replace(u"＠"_s, u"@"_s).replace(u"＃"_s, u"#"_s));
        EXPECT_LE(job.value(u"tts"_s).toLongLong(), QDateTime::currentSecsSinceEpoch()) << "not numeric: at once";
        EXPECT_GE(job.value(u"tts"_s).toLongLong(), submitted);
    }
    EXPECT_EQ(lastStep(), u"הדיוור הסתיים"_s);
    const QString cover = pdfText(tempPath(u"pmfxcover.pdf"_s));  // the last recipient's, L5
    for (const QString& text :
         {u"פקס"_s, u"Evil \"Co\"; a@b #5"_s, u"נושא"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s)})
        EXPECT_TRUE(cover.contains(text)) << text.toStdString() << " in " << cover.toStdString();
    EXPECT_TRUE(cover.startsWith(QString(30, u' '))) << "right-aligned: " << cover.toStdString();
    EXPECT_EQ(cover.count(u"מבצע"_s), 60) << "the whole subject";
    EXPECT_EQ(QFile::permissions(tempPath(u"pmfxcover.pdf"_s)) & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "a recipient's name is its user's alone";
}

TEST_F(FaxTest, WithoutATickedRowTheTemplateItselfIsSentToEveryone)
{
    options.faxField.fill(false);
    options.faxTransport = 2;
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s, u"L2"_s});
    runLetters(false);
    ASSERT_EQ(server->jobs().size(), 2);
    EXPECT_EQ(workFiles(), QStringList({u"pmfx0000.pdf"_s})) << "the template as PDF, made once";
    EXPECT_EQ(converter.starts(), 1);
    for (const auto& report : progress.reports)
        EXPECT_NE(report.text, u"פותח קובץ וורד"_s) << "without a merge field the template is not opened for filling";
}

// A number that is only the local prefix leaves the fax service nothing to dial: sendfax refuses
// that fax alone. A failure after a fax the server took asks again; failures in a row ask once.
TEST_F(FaxTest, AFailureAfterAFaxTheServerTookAsksAgainWhetherToGoOn)
{
    const auto prefixOnly = [](const QString& code) {
        return insertRow(u"OCRD"_s,
                         {{u"CardCode"_s, code}, {u"CardName"_s, code}, {u"CardType"_s, u"C"_s}, {u"Fax"_s, u"04"_s}});
    };
    const MailingOptions kept = options;
    connectTo(u"streaks"_s, letterCards() << prefixOnly(u"L0"_s) << prefixOnly(u"L8"_s) << prefixOnly(u"L9"_s));
    options = kept;
    options.faxTransport = 2;
    options.fromCard = u"L0"_s;
    options.toCard = u"L9"_s;
    messages.answers = {true, true};
    runLetters(false);
    QStringList asked;
    for (const auto& box : messages.boxes)
        asked << box.text.section(u'\n', 0, 0);
    EXPECT_EQ(asked, QStringList({u"שליחת הפקס אל \u2068L0\u2069 נכשלה:"_s, u"שליחת הפקס אל \u2068L8\u2069 נכשלה:"_s}));
    EXPECT_EQ(server->jobs().size(), 5);
}

TEST_F(FaxTest, WithNeitherTransportChosenNothingIsSentOrSaidAndTheProgressNamesEachRecipient)
{
    options.faxTransport = 0;
    runLetters(false);
    EXPECT_TRUE(server->jobs().isEmpty());
    EXPECT_TRUE(messages.boxes.isEmpty());
    EXPECT_EQ(lastStep(), u"הדיוור הסתיים"_s);
    QStringList named;
    for (const auto& report : progress.reports) {
        if (report.text.startsWith(u"מייצר מכתב עבור "_s) && !named.contains(report.text))
            named << report.text;
    }
    EXPECT_EQ(named.last(), u"מייצר מכתב עבור Evil 'Co'; a@b #5\nJPARM X"_s) << "its quotes made single";
    EXPECT_EQ(named.size(), 5);
}

}  // namespace
}  // namespace pelmar::test
