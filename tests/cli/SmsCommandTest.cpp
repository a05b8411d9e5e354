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
