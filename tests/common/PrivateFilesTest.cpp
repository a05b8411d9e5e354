#include "common/PrivateFiles.h"
#include "support/Isolated.h"

#include <QDir>
#include <QThread>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class PrivateFilesTest : public Isolated {};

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
