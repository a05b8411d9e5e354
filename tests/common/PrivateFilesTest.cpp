#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "common/TextFileWriter.h"
#include "common/UserText.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The permission bits of a path, 0 when it does not exist.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class PrivateFilesTest : public Isolated {};

// The environment of a desktop session that names no temporary folder.
class PrivateFolder : public Isolated {
protected:
    void SetUp() override
    {
        Isolated::SetUp();
        for (const char* name : {"Temp", "TEMP", "TMP", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
            saved_.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("XDG_CACHE_HOME", path(u"cache"_s).toUtf8());
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        Isolated::TearDown();
    }

private:
    QList<QPair<const char*, QByteArray>> saved_;
};

TEST_F(PrivateFolder, WithoutATempVariableFilesGoToAFolderOnlyTheUserCanEnter)
{
    EXPECT_EQ(tempFolder(), path(u"cache/Pelmar/tmp"_s)) << "no runtime folder: the cache folder";
    EXPECT_EQ(modeOf(tempFolder()), 0700u);

    QDir().mkpath(path(u"run"_s));
    qputenv("XDG_RUNTIME_DIR", path(u"run"_s).toUtf8());
    ::chmod(QFile::encodeName(path(u"run"_s)).constData(), 0777);
    EXPECT_EQ(tempFolder(), path(u"cache/Pelmar/tmp"_s)) << "a runtime folder open to others is passed over";
    ::chmod(QFile::encodeName(path(u"run"_s)).constData(), 0700);
    QDir().mkpath(path(u"run/pelmar"_s));
    ::chmod(QFile::encodeName(path(u"run/pelmar"_s)).constData(), 0755);
    EXPECT_EQ(tempFolder(), path(u"run/pelmar"_s));
    EXPECT_EQ(modeOf(tempFolder()), 0700u) << "a folder left open to others is closed";

    QDir(path(u"run/pelmar"_s)).removeRecursively();
    QDir().mkpath(path(u"elsewhere"_s));
    QFile::link(path(u"elsewhere"_s), path(u"run/pelmar"_s));
    EXPECT_TRUE(failureOf([] { tempFolder(); }).contains(u"זו אינה תיקיה של המשתמש הנוכחי"_s))
        << "a link planted in place of the folder is refused";

    qputenv("TMPDIR", path(u"shared"_s).toUtf8());
    EXPECT_EQ(tempFolder(), path(u"shared"_s)) << "a folder the user names is used as it is";
}

TEST_F(PrivateFilesTest, APlantedLinkIsReplacedAndWhatItPointsAtIsNotTouched)
{
    const QString victim = fileWith(u"victim.txt"_s, "the victim's own");
    const QString sheet = path(u"pelmar1.htm"_s);
    ASSERT_TRUE(QFile::link(victim, sheet));
    TextFileWriter file(sheet, true);
    file.line(u"<p>"_s);
    file.close();
    EXPECT_EQ(readFile(victim), "the victim's own");
    EXPECT_FALSE(QFileInfo(sheet).isSymLink());
    EXPECT_EQ(readFile(sheet), "<p>\r\n");
    EXPECT_EQ(modeOf(sheet), 0600u);
}

TEST_F(PrivateFilesTest, WritersOfOneFileAtOnceLeaveOneOfThemWhole)
{
    const QString target = path(u"sheet.htm"_s);
    QList<QThread*> writers;
    for (char fill = 'a'; fill < 'a' + 20; ++fill) {
        writers << QThread::create([&target, fill] { writeFileAtomically(target, QByteArray(1 << 20, fill)); });
        writers.back()->start();
    }
    for (QThread* writer : writers) {
        writer->wait();
        delete writer;
    }
    const QByteArray whole = readFile(target);
    ASSERT_EQ(whole.size(), 1 << 20);
    EXPECT_EQ(whole.count(whole.front()), whole.size()) << "the bytes of one writer only";
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"sheet.htm"_s});
}

}  // namespace
}  // namespace pelmar::test
