/*
 * Builds the demo company in SetUp and stops a run from outside in two ways: SIGTERM during an
 * e-mail campaign, and a file-size limit while a label sheet is written.
 */
#include "cli/CommandLineCompany.h"

#include <QFile>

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
        // Every test needs the demo company's cards and addresses.
        ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    }
};

TEST_F(SignalsTest, SigtermStopsACampaignAfterItsCurrentMessageWithItsJournalAndFinish)
{
    SmtpSink sink;
    QProcess run;
    startProgram(run, folder(), email(sink, {u"--yes"_s}));
    // The signal is sent only after ten messages, so the campaign is mid-run.
    waitUntil([&] { return sink.messages().size() >= 10; });
    ::kill(static_cast<pid_t>(run.processId()), SIGTERM);
    ASSERT_TRUE(run.waitForFinished(30'000));
    // NormalExit means the program caught SIGTERM and ended on its own rather than dying of it.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "not killed by the signal";
    const QString said = QString::fromUtf8(run.readAllStandardError());
    EXPECT_TRUE(said.contains(u"נעצר אחרי "_s)) << said.toStdString();
    EXPECT_EQ(journalLines().size(), sink.messages().size()) << "every message the server took is in the journal";
    // Fewer than 200 messages shows that the campaign stopped before its end.
    EXPECT_LT(sink.messages().size(), 200);
}

TEST_F(SignalsTest, AFileSizeLimitIsAFailedWriteThatLeavesNoPartOfTheFile)
{
    const QString sheet = path(u"sheet.htm"_s);
    QProcess run;
    run.setProcessEnvironment(programEnvironment(folder()));
    // The shell sets the file-size limit, then exec hands that limit to the program. $0 is the
    // binary, and $1 is the sheet path.
    run.start(u"/bin/sh"_s,
              {u"-c"_s, u"ulimit -f 8; exec \"$0\" labels -o \"$1\""_s, QStringLiteral(PELMAR_BINARY), sheet});
    ASSERT_TRUE(run.waitForFinished(60'000));
    // Going past the limit raises SIGXFSZ. A normal exit with code 1 means the write failed
    // instead, with "File too large".
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "not killed by SIGXFSZ";
    EXPECT_EQ(run.exitCode(), 1);
    const QString said = QString::fromUtf8(run.readAllStandardError());
    EXPECT_TRUE(said.contains(u"File too large"_s)) << said.toStdString();
    // Not even a partial sheet is left at the path.
    EXPECT_FALSE(QFile::exists(sheet));
}

}  // namespace
}  // namespace pelmar::test
