#include "common/Windows1255.h"
#include "log/RunLog.h"
#include "support/Fakes.h"
#include "support/Isolated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class RunLogTest : public Isolated {
protected:
    QString logText() const { return fromWindows1255(readFile(runLogPath())); }
};

const QDateTime kMorning(QDate(2026, 12, 5), QTime(14, 7));

TEST_F(RunLogTest, ALinkOrAPipeOrAnotherUsersFileAtTheLogsNameIsNotWrittenThroughNorShown)
{
    FakeBrowser browser;
    const QString victim = fileWith(u"victim.txt"_s, "the victim's own");
    QDir().mkpath(tempPath({}));
    ASSERT_TRUE(QFile::link(victim, runLogPath()));
    EXPECT_FALSE(ShowLog(browser)) << "a link is no log";
    WriteLog(u"SELECT 1"_s, {}, kMorning);
    EXPECT_EQ(readFile(victim), "the victim's own");
    EXPECT_FALSE(QFileInfo(runLogPath()).isSymLink());
    EXPECT_EQ(logText(), u">>05-12-26+14:07<br>\r\nSELECT 1<br>\r\n"_s);
    EXPECT_EQ(QFile::permissions(runLogPath()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    QFile::remove(runLogPath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(runLogPath()).constData(), 0666), 0);
    WriteLog(u"SELECT 1"_s, {}, kMorning);  // returns: nothing waits on a pipe
    EXPECT_FALSE(ShowLog(browser)) << "nor a pipe, which would hold the window";
    EXPECT_FALSE(QFileInfo(runLogPath()).isFile());
    QFile::remove(runLogPath());
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    writeFile(runLogPath(), "theirs");
    ASSERT_EQ(::chown(QFile::encodeName(runLogPath()).constData(), 65534, 65534), 0);
    WriteLog(u"SELECT 1"_s, {}, kMorning);
    EXPECT_EQ(readFile(runLogPath()), "theirs");
    EXPECT_FALSE(ShowLog(browser)) << "nor another user's file";
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(RunLogTest, InitialisationEmptiesTheLogAndShowLogThenReportsItMissing)
{
    FakeBrowser browser;
    WriteLog(u"SELECT 1"_s, u"t"_s);
    EXPECT_TRUE(ShowLog(browser));
    ASSERT_EQ(browser.opened, QStringList{runLogViewPath()});
    EXPECT_EQ(readFile(runLogViewPath()), readFile(runLogPath()));

    InitLog();
    EXPECT_FALSE(ShowLog(browser));
    EXPECT_EQ(browser.opened.size(), 1);
}

}  // namespace
}  // namespace pelmar::test
