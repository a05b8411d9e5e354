#include "common/UserText.h"
#include "settings/SettingsStore.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class SettingsStoreTest : public Isolated {};

// The description of the failure a write meets; "<no failure>" when it succeeds.
QString writeFailure(SettingsStore& store)
{
    return failureOf([&] { store.setValue(u"Pelmar"_s, u"Params"_s, u"Rows"_s, u"8"_s); });
}

TEST_F(SettingsStoreTest, TheFileIsClosedToOthersAtEveryReadingAndSaveAndOneThatCannotBeReadIsNamed)
{
    SettingsStore store(configFolder());
    EXPECT_NO_THROW(store.checkReadable(u"Pelmar"_s)) << "no file yet: every value is its default";
    store.setValue(u"Pelmar"_s, u"Params"_s, u"ConnServer"_s, u"db"_s);
    const QString file = configFolder() + u"/Pelmar.conf"_s;
    const QByteArray name = QFile::encodeName(file);
    const auto mode = [&] {
        struct stat info {};
        return ::stat(name.constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    };
    EXPECT_EQ(mode(), 0600u);
    ::chmod(name.constData(), 0644);
    EXPECT_NO_THROW(store.checkReadable(u"Pelmar"_s));
    EXPECT_EQ(mode(), 0600u) << "closed to others at its first reading";
    ::chmod(name.constData(), 0644);
    store.setValue(u"Pelmar"_s, u"Params"_s, u"ConnUID"_s, u"sa"_s);
    EXPECT_EQ(mode(), 0600u) << "a file an older version left open to all";
    EXPECT_EQ(
        failureOf([&] { store.setValue(u"Pelmar"_s, u"Params"_s, u"SQLWhere"_s, QString(1024 * 1024 + 1, u'x')); }),
        u"ההגדרה SQLWhere ארוכה מדי לשמירה: 1048577 תווים, ומותרים עד 1048576."_s);

    writeFile(file, "[Params\nConnServer=db\n");
    const QString garbled = u"קובץ ההגדרות %1 פגום ואינו ניתן לקריאה. יש לתקן או למחוק אותו."_s.arg(isolated(file));
    EXPECT_EQ(failureOf([&] { store.checkReadable(u"Pelmar"_s); }), garbled);
    EXPECT_EQ(writeFailure(store), garbled) << "a save would replace what could not be read";
    EXPECT_EQ(readFile(file), "[Params\nConnServer=db\n");
    if (::getuid() == 0)
        GTEST_SKIP() << "the owner of every file can read it as root";
    writeFile(file, "[Params]\n");
    ::chmod(name.constData(), 0);
    EXPECT_EQ(failureOf([&] { store.checkReadable(u"Pelmar"_s); }),
              u"לא ניתן לקרוא את קובץ ההגדרות %1: Permission denied. יש לתקן את הרשאות הקובץ."_s.arg(isolated(file)));
}

}  // namespace
}  // namespace pelmar::test
