#include "cli/CommandLineCompany.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Result = ProgramResult;

// Without a display the window cannot open: the program says so and what runs without one,
// instead of Qt's abort that advises reinstalling.
TEST_F(CommandLineTest, WithoutADisplayTheWindowSaysWhatRunsWithoutOne)
{
    QProcessEnvironment noPlatform;
    noPlatform.insert(u"QT_QPA_PLATFORM"_s, QString());
    const Result window = pelmar({}, noPlatform);
    EXPECT_EQ(window.exit, 1);
    EXPECT_EQ(window.err,
              u"pelmar: there is no display to open the window on (DISPLAY is not set). Run it in a "
              "desktop session, or see \"pelmar --help\" for the commands that run without a window, "
              "such as \"pelmar labels\".\n"_s);
}

// A scheduled job has no runtime folder: the program gives Qt one of its own in the cache folder,
// never one in the shared temporary folder, and its files go to the cache folder.
TEST_F(CommandLineTest, WithoutARuntimeFolderEverythingStaysInTheUsersCacheFolder)
{
    QProcessEnvironment session;
    for (const QString& name : {u"Temp"_s, u"TEMP"_s, u"TMP"_s, u"TMPDIR"_s, u"XDG_RUNTIME_DIR"_s})
        session.insert(name, {});
    session.insert(u"XDG_CACHE_HOME"_s, path(u"cache"_s));
    const Result labels = pelmar({u"labels"_s}, session);
    EXPECT_EQ(labels.exit, 0) << labels.err.toStdString();
    EXPECT_TRUE(QFile::exists(path(u"cache/Pelmar/tmp/pelmar1.htm"_s)));
    EXPECT_TRUE(QFileInfo(path(u"cache/Pelmar/runtime"_s)).isDir());
    EXPECT_FALSE(labels.err.contains(u"XDG_RUNTIME_DIR"_s)) << labels.err.toStdString();
}

// A terminal gets a failure's text without the marks that set its direction in a window; a list of
// cards without a code would select every card.
TEST_F(CommandLineTest, FailuresAndUsageErrorsHaveTheirExitStatus)
{
    const QString absent = path(u"absent.txt"_s);
    const QString blank = fileWith(u"blank.txt"_s, "\r\n \r\n");
    const QString help = u"Run \"pelmar --help\" for the commands.\n"_s;
    const struct {
        QStringList arguments;
        int exit;
        QString err;
    } cases[] = {
        {{u"labels"_s, u"--set"_s, u"txtRows=0"_s},
         1,
         u"תקלה: הערך 0 בשדה \"שורות\" מחוץ לתחום המותר: 1 עד 32767.\n"_s},
        {{u"labels"_s, u"--cards"_s, absent},
         2,
         u"pelmar: --cards: לא ניתן לקרוא את הקובץ %1: No such file or directory\n"_s.arg(absent) + help},
        {{u"labels"_s, u"--cards"_s, blank},
         2,
         u"pelmar: --cards: בקובץ %1 אין אף קוד כרטיס בעמודה 1. יש לבחור קובץ אחר או עמודה אחרת.\n"_s.arg(blank)
             + help},
        {{u"labels"_s, u"--cards"_s, u"/dev/zero"_s},
         2,
         u"pelmar: --cards: קובץ הכרטיסים /dev/zero גדול מדי: מותרים עד 64 MB. יש לבחור קובץ קטן יותר.\n"_s + help},
    };
    for (const auto& c : cases) {
        const Result result = pelmar(c.arguments);
        EXPECT_EQ(result.exit, c.exit) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(pelmar({u"labels"_s, u"--set"_s, u"txtRows=9"_s, u"--save"_s, u"--cards"_s, absent}).exit, 2);
    EXPECT_NE(setting(u"Rows"_s), u"9"_s) << "a usage error saves nothing";
    const Result usage = pelmar({u"--help"_s});
    EXPECT_EQ(usage.exit, 0);
    EXPECT_TRUE(usage.out.contains(u"pelmar labels"_s) || usage.out.contains(u"labels [-o FILE]"_s));
    EXPECT_TRUE(pelmar({u"--version"_s}).out.startsWith(u"pelmar "_s));

    store->setValue(u"Pelmar"_s, u"Params"_s, u"ConnDataBase"_s, u"nosuchcompany"_s);
    const Result missing = pelmar({u"labels"_s});
    EXPECT_EQ(missing.exit, 1);
    EXPECT_TRUE(missing.err.contains(u"תקלה"_s));
}

}  // namespace
}  // namespace pelmar::test
