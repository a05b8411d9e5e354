#include "common/BoundedRead.h"
#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class PrivateFilesTest : public Isolated {};

// Every reader of a user's file (card lists, templates, settings) reads through here.
TEST_F(PrivateFilesTest, AFileUpToItsLimitIsReadWholeInItsOwnSizeAndOneBytePastIsRefused)
{
    for (const QByteArray& bytes : {QByteArray("C001\r\n"), QByteArray(kMegabyte, 'x'), QByteArray()}) {
        QFile file(fileWith(u"cards.txt"_s, bytes));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray read = readAtMost(file, kMegabyte, u"קובץ"_s);
        EXPECT_EQ(read, bytes);
        EXPECT_TRUE(bytes.size() == kMegabyte || read.capacity() < kMegabyte / 2)
            << "a small file does not take the whole limit";
    }
    QFile over(fileWith(u"big.txt"_s, QByteArray(kMegabyte + 1, 'x')));
    QFile zeros(u"/dev/zero"_s);
    for (QFile* file : {&over, &zeros}) {
        ASSERT_TRUE(file->open(QIODevice::ReadOnly));
        EXPECT_EQ(failureOf([&] { readAtMost(*file, kMegabyte, u"קובץ"_s); }),
                  tooLarge(u"קובץ"_s, file->fileName(), kMegabyte));
    }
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

// The environment of a desktop session that names no temporary folder.
class PrivateFolder : public Isolated {
protected:
    void SetUp() override
    {
        Isolated::SetUp();
        for (const char* name : kNames) {
            saved_ << qgetenv(name);
            qunsetenv(name);
        }
        qputenv("XDG_CACHE_HOME", path(u"cache"_s).toUtf8());
    }
    void TearDown() override
    {
        for (int i = 0; i < saved_.size(); ++i)
            saved_[i].isNull() ? qunsetenv(kNames[i]) : qputenv(kNames[i], saved_[i]);
        Isolated::TearDown();
    }
    void chmod(const QString& name, mode_t mode) { ::chmod(QFile::encodeName(path(name)).constData(), mode); }

    static constexpr const char* kNames[] = {"Temp", "TEMP", "TMP", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"};
    QByteArrayList saved_;
};

TEST_F(PrivateFolder, WithoutATempVariableFilesGoToAFolderOnlyTheUserCanEnter)
{
    const auto mode = [] {
        struct stat info {};
        return ::lstat(QFile::encodeName(tempFolder()).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    };
    EXPECT_EQ(tempFolder(), path(u"cache/Pelmar/tmp"_s));
    EXPECT_EQ(mode(), 0700u);

    QDir().mkpath(path(u"run"_s));
    chmod(u"run"_s, 0700);
    qputenv("XDG_RUNTIME_DIR", path(u"run"_s).toUtf8());
    chmod(u"cache/Pelmar/tmp"_s, 0755);
    EXPECT_EQ(tempFolder(), path(u"cache/Pelmar/tmp"_s)) << "on disk, not in the runtime folder's memory";
    EXPECT_EQ(mode(), 0700u) << "a folder left open to others is closed";

    QDir(path(u"cache/Pelmar/tmp"_s)).removeRecursively();
    QDir().mkpath(path(u"elsewhere"_s));
    QFile::link(path(u"elsewhere"_s), path(u"cache/Pelmar/tmp"_s));
    EXPECT_TRUE(failureOf([] { tempFolder(); }).contains(u"זו אינה תיקיה של המשתמש הנוכחי"_s))
        << "a link planted in place of the folder is refused";

    qputenv("TMPDIR", path(u"shared"_s).toUtf8());
    EXPECT_EQ(tempFolder(), path(u"shared"_s)) << "a folder the user names is used as it is";
    qputenv("TMPDIR", "-work");
    qputenv("TMP", "/tmp/../tmp");
    makeTempVariablesAbsolute();
    EXPECT_EQ(qgetenv("TMPDIR"), QFile::encodeName(QDir::current().filePath(u"-work"_s)))
        << "a relative one from where it was named, for the programs started too";
    EXPECT_EQ(qgetenv("TMP"), "/tmp/../tmp") << "an absolute one as it is";
}

}  // namespace
}  // namespace pelmar::test
