#include "cli/CommandLineCompany.h"
#include "support/SmtpSink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// What a signal or a limit of the system does to a run of the demo company.
class SignalsTest : public CommandLineTest {
protected:
    void SetUp() override
    {
        CommandLineTest::SetUp();
        ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    }

    qsizetype journalLines() const
    {
        qsizetype lines = 0;
        const QDir journals(path(u"data/Pelmar/mail-journal"_s));
        for (const QString& name : journals.entryList({u"*.journal"_s}))
            lines += readFile(journals.filePath(name)).count('\n');
        return lines;
    }
};

TEST_F(SignalsTest, SigtermStopsACampaignAfterItsCurrentMessageWithItsJournalAndFinish)
{
    SmtpSink sink;
    QProcess run;
    run.setProcessEnvironment(programEnvironment(folder()));
    run.start(QStringLiteral(PELMAR_BINARY),
              {u"email"_s, u"--yes"_s, u"--set"_s, u"txtSmtpServer=127.0.0.1"_s, u"--set"_s,
               u"txtSmtpPort=%1"_s.arg(sink.port()), u"--set"_s, u"txtEmailHTMLBody="_s, u"--set"_s,
               u"txtEmailAttachFile="_s});
    QElapsedTimer waited;
    waited.start();
    while (sink.messages().size() < 10 && waited.elapsed() < 60'000)
        QThread::msleep(5);
    ::kill(static_cast<pid_t>(run.processId()), SIGTERM);
    ASSERT_TRUE(run.waitForFinished(30'000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "not killed by the signal";
    const QString said = QString::fromUtf8(run.readAllStandardError());
    EXPECT_TRUE(said.contains(u"נעצר אחרי "_s)) << said.toStdString();
    EXPECT_EQ(journalLines(), sink.messages().size()) << "every message the server took is in the journal";
    EXPECT_LT(sink.messages().size(), 200);
}

TEST_F(SignalsTest, AFileSizeLimitIsAFailedWriteThatLeavesNoPartOfTheFile)
{
    const QString sheet = path(u"sheet.htm"_s);
    QProcess run;
    run.setProcessEnvironment(programEnvironment(folder()));
    run.start(u"/bin/sh"_s,
              {u"-c"_s, u"ulimit -f 8; exec \"$0\" labels -o \"$1\""_s, QStringLiteral(PELMAR_BINARY), sheet});
    ASSERT_TRUE(run.waitForFinished(60'000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "not killed by SIGXFSZ";
    EXPECT_EQ(run.exitCode(), 1);
    const QString said = QString::fromUtf8(run.readAllStandardError());
    EXPECT_TRUE(said.contains(u"File too large"_s)) << said.toStdString();
    EXPECT_FALSE(QFile::exists(sheet));
}

}  // namespace
}  // namespace pelmar::test
