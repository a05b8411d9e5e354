#include "cli/Program.h"
#include "settings/SettingsStore.h"
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/Isolated.h"
#include "support/SmallDisk.h"

#include <QDir>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// A label sheet of many cards is written while the run is stopped in every way a run can stop;
// the sheet of an earlier run must stay whole each time.
class WholeOutputs : public Isolated {
protected:
    // A company of the given number of cards, the settings pointing at it.
    void company(int cards)
    {
        const QString manyCards = u"INSERT INTO OCRD (CardCode, CardName, CardType, MailCity) "
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "SELECT 'C' || i, 'לקוח מספר ' || i, 'C', 'חיפה' FROM n"_s.arg(cards);
        engine->createDatabase(u"many"_s, handMadeCompany(900000, {manyCards}));
        SettingsStore store(configFolder());
        for (const auto& [key, value] :
             {std::pair{u"ConnServer"_s, engine->server()}, std::pair{u"ConnDataBase"_s, u"many"_s},
              std::pair{u"UseTitle1"_s, u"1"_s}, std::pair{u"UseTitle5"_s, u"1"_s}})
            store.setValue(u"Pelmar"_s, u"Params"_s, key, value);
    }

    // The bytes a process has written so far, as the kernel counts them.
    static qint64 bytesWritten(qint64 pid)
    {
        QFile io(u"/proc/%1/io"_s.arg(pid));
        if (!io.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("wchar:"))
                return line.mid(6).trimmed().toLongLong();
        }
        return 0;
    }

    std::unique_ptr<Engine> engine = makeSqliteEngine();
};

TEST_F(WholeOutputs, ARunKilledWhileWritingLeavesTheEarlierSheetWhole)
{
    company(200000);
    const QString sheet = path(u"out/sheet.htm"_s);
    QDir().mkpath(path(u"out"_s));
    writeFile(sheet, "the earlier sheet");
    QProcess run;
    startProgram(run, folder(), {u"labels"_s, u"-o"_s, sheet});
    ASSERT_TRUE(run.waitForStarted());
    // Killed once it has written four megabytes of its sheet, well before the end.
    waitUntil([&] { return bytesWritten(run.processId()) >= (4 << 20); });
    ASSERT_EQ(run.state(), QProcess::Running) << "the run ended before it could be stopped";
    ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    run.waitForFinished();
    EXPECT_EQ(readFile(sheet), "the earlier sheet");
}

TEST_F(WholeOutputs, AFullDiskLeavesTheEarlierSheetAndSaysSo)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "a small file system for a full disk can only be mounted as root";
    const SmallDisk small("size=512k");
    if (!small.mounted())
        GTEST_SKIP() << small.whyNot();
    const QString disk = small.path();
    company(20000);
    for (const QString& option : {u"-o"_s, u"--pdf"_s}) {
        const QString sheet = disk + (option == u"-o"_s ? u"/sheet.htm"_s : u"/sheet.pdf"_s);
        writeFile(sheet, "the earlier sheet");
        const ProgramResult run = runProgram(folder(), {u"labels"_s, option, sheet}, drawingEnvironment());
        EXPECT_EQ(run.exit, 1) << option.toStdString();
        EXPECT_TRUE(run.err.contains(u"No space left on device"_s)) << run.err.toStdString();
        EXPECT_EQ(readFile(sheet), "the earlier sheet") << option.toStdString();
        QFile::remove(sheet);
        EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList())
            << option.toStdString() << ": no temporary file is left";
    }
}

}  // namespace
}  // namespace pelmar::test
