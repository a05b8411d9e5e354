#include "cli/CommandLineCompany.h"
#include "support/SmsGateway.h"

#include <QRegularExpression>
#include <QSet>

#include <csignal>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Result = ProgramResult;

// "pelmar sms --send" against a Kannel gateway of the test's own.
class SmsCommandTest : public CommandLineTest {
protected:
    QStringList send(const QString& user, const QStringList& more = {}) const
    {
        return QStringList{u"sms"_s, u"--send"_s}
        + sets({u"txtSmsGateway="_s + gateway.address(), u"txtSmsUser="_s + user, u"txtSmsPassword=secret"_s,
                u"txtSmsSender=Pelmar"_s, u"txtSmsText=שלום {{CardName}}"_s})
            + more;
    }

    SmsGateway gateway;
};

TEST_F(SmsCommandTest, TheExitStatusSaysWhetherNobodySomeOrEveryoneWasReached)
{
    const Result invalid = pelmar(send(u"pelmar"_s));
    EXPECT_EQ(invalid.exit, 1) << "the company's three numbers are too short: nobody reached, nothing asked";
    EXPECT_TRUE(invalid.err.contains(u"נשלחו 0 הודעות; 3 מספרים לא הושגו. 3 מהם אינם מספרי נייד תקינים."_s))
        << invalid.err.toStdString();
    EXPECT_TRUE(readFile(path(u"temp/pelmar-dropped.csv"_s)).contains(",050-222,המספר אינו תקין\r\n"));

    ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    const Result unasked = pelmar(send(u"pelmar"_s));
    EXPECT_EQ(unasked.exit, 1);
    EXPECT_TRUE(unasked.err.contains(u"run with --yes to answer yes"_s)) << unasked.err.toStdString();

    EXPECT_TRUE(gateway.received(0).isEmpty());
    const Result refused
        = pelmar(send(u"refused"_s, {u"--yes"_s, u"--card"_s, u"C0000001"_s, u"--card"_s, u"C0000005"_s}));
    EXPECT_EQ(refused.exit, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"נשלחו 0 הודעות; 2 מספרים לא הושגו."_s)) << refused.err.toStdString();

    const Result all = pelmar(send(u"pelmar"_s, {u"--yes"_s}));
    EXPECT_EQ(all.exit, 3) << "some of the demo company's numbers are no valid mobiles: " << all.err.toStdString();
    static const QRegularExpression sentLine(u"^הודעה: שליחת הודעות ה-SMS הסתיימה\nנשלחו (\\d+) הודעות;"_s);
    const int sent = sentLine.match(all.err).captured(1).toInt();
    EXPECT_GT(sent, 250) << all.err.toStdString();
    EXPECT_EQ(gateway.received(sent).size(), sent) << "the gateway passes on the last ones after the run ends";
}

// The demo company's campaign killed once the gateway has passed on twenty messages: the rerun
// sends to everyone else, and nothing to a number the journal holds. Only the one message the
// gateway may have taken as the run was killed can go twice.
TEST_F(SmsCommandTest, ACampaignKilledHalfWayGoesOnWithoutASecondMessageToAnyoneItServed)
{
    ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    QProcess run;
    startProgram(run, folder(), send(u"pelmar"_s, {u"--yes"_s}));
    waitUntil([&] { return gateway.received(0).size() >= 20; });
    ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    run.waitForFinished();
    QSet<QString> served;  // the numbers of the journal the run left
    for (const QByteArray& line : journalLines()) {
        if (line.startsWith('+'))
            served.insert(QString::fromLatin1(line));
    }
    ASSERT_GE(served.size(), 10) << "the message the gateway took as the run was killed may not be in it";
    ASSERT_LT(served.size(), 200) << "killed half-way";

    const Result resumed = pelmar(send(u"pelmar"_s, {u"--yes"_s}));
    EXPECT_NE(resumed.exit, 1) << resumed.err.toStdString();
    static const QRegularExpression counts(u"נשלחו (\\d+) הודעות;.* (\\d+) מספרים קיבלו את ההודעה בהפצה הקודמת."_s);
    const QRegularExpressionMatch said = counts.match(resumed.err);
    ASSERT_TRUE(said.hasMatch()) << resumed.err.toStdString();
    EXPECT_EQ(said.captured(2).toInt(), served.size());
    const int everyone = said.captured(1).toInt() + said.captured(2).toInt();
    QMap<QString, int> after;  // the times each number got the message
    for (const ReceivedSms& sms : gateway.received(everyone))
        ++after[sms.receiver];
    int twice = 0;
    for (auto number = after.begin(); number != after.end(); ++number) {
        EXPECT_FALSE(served.contains(number.key()) && number.value() > 1) << number.key().toStdString();
        twice += number.value() > 1;
    }
    EXPECT_LE(twice, 1);
    EXPECT_EQ(after.size(), everyone) << "everyone else got it";
    EXPECT_GT(everyone, 250) << "all of the demo company's mobiles, however late the kill came";
}

}  // namespace
}  // namespace pelmar::test
