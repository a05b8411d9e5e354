#include "cli/CommandLineCompany.h"
#include "outputs/Output.h"
#include "selection/SelectBuilder.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Result = ProgramResult;

TEST_F(CommandLineTest, EveryOutputThatDoesNotDrawRunsWithoutAWindowOrAGuiPlatform)
{
    for (const Output* output : outputTable()) {
        if (output->name().isEmpty() || !output->finishMessage().isEmpty())  // writes no file; see below
            continue;
        if (output->commandLine().draws)  // needs the offscreen platform: LabelPdfTest
            continue;
        if (!output->commandLine().fileOption.isEmpty())  // chosen by its option: tests of its own
            continue;
        QStringList arguments = {output->name(), u"-o"_s, path(u"out"_s)};
        if (output->commandLine().argument == CommandLineUse::Argument::CardCode)
            arguments << u"C1"_s;
        const Result result = pelmar(arguments);
        EXPECT_EQ(result.exit, 0) << output->name().toStdString() << ": " << result.err.toStdString();
        EXPECT_FALSE(readFile(path(u"out"_s)).isEmpty()) << output->name().toStdString();
        if (output->name() == u"sms"_s) {
            EXPECT_EQ(result.err, u"הודעה: קובץ רשימת הטלפונים הניידים מוכן\n"_s);
        } else {
            EXPECT_EQ(result.out, path(u"out"_s) + u'\n') << "the file the window would show";
        }
        QFile::remove(path(u"out"_s));
    }
}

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

// A save replaces the settings file once, whatever the number of options: a kill cannot leave a
// mix of old and new keys, and a large value is not written eighty times.
TEST_F(CommandLineTest, ASaveIsOneWriteOfTheSettingsFile)
{
    const QString trace = path(u"renames.txt"_s);
    QProcess strace;
    strace.setProcessEnvironment(programEnvironment(folder()));
    strace.start(u"strace"_s,
                 {u"-f"_s, u"-qq"_s, u"-e"_s, u"trace=rename,renameat,renameat2"_s, u"-o"_s, trace,
                  QStringLiteral(PELMAR_BINARY), u"sql"_s, u"--save"_s, u"--set"_s,
                  u"txtSQLWhere=%1"_s.arg(QString(20000, u'x'))});
    if (!strace.waitForFinished(60'000) || (strace.exitCode() != 0 && !QFile::exists(trace)))
        GTEST_SKIP() << "strace cannot trace here: " << strace.readAllStandardError().toStdString();
    EXPECT_EQ(strace.exitCode(), 0) << strace.readAllStandardError().toStdString();
    EXPECT_EQ(readFile(trace).count("Pelmar.conf\""), 1) << readFile(trace).toStdString();
    EXPECT_EQ(setting(u"SQLWhere"_s).size(), 20000);
}

TEST_F(CommandLineTest, SqlPrintsTheStatementOfTheChosenOrTheRequestedKind)
{
    const Result chosen = pelmar({u"sql"_s, u"--set"_s, u"cmbOutType=3"_s, u"--no-order"_s});
    state.SboVersionLevel = 1;
    EXPECT_EQ(chosen.out, recipientStatement(options, state, kMobiles, false, false) + u'\n');
    const Result requested
        = pelmar({u"sql"_s, u"--set"_s, u"cmbOutType=-1"_s, u"--kind"_s, u"1"_s, u"--all-details"_s});
    EXPECT_EQ(requested.out, recipientStatement(options, state, kCardList, true, true) + u'\n');
}

TEST_F(CommandLineTest, SetChangesEachKindOfControlAndSaveStoresIt)
{
    const QStringList settings
        = sets({u"txtRows=12"_s, u"cmbLabFormat=1"_s, u"ChkTitle_7=1"_s, u"OptOLE_2=true"_s, u"LblDept=1"_s});
    EXPECT_EQ(pelmar(QStringList{u"sql"_s} + settings).exit, 0);
    EXPECT_EQ(setting(u"Rows"_s), u"3"_s) << "nothing is stored without --save";
    EXPECT_EQ(pelmar(QStringList{u"sql"_s, u"--save"_s} + settings).exit, 0);
    for (const auto& [key, value] : {std::pair{u"Rows"_s, u"12"_s},
                                     {u"LabFormat"_s, u"1"_s},
                                     {u"UseTitle7"_s, u"1"_s},
                                     {u"OptOLE2"_s, u"True"_s},
                                     {u"OptOLE1"_s, u"False"_s},
                                     {u"DeptField"_s, u"1"_s}})
        EXPECT_EQ(setting(key), value) << key.toStdString();

    // Groups picked for one run are the run's: a criterion stored on without them would take every
    // card of the type at the next run.
    const Result picked = pelmar({u"sql"_s, u"--save"_s, u"--groups"_s, u"104"_s});
    EXPECT_TRUE(picked.out.contains(u"104"_s)) << picked.out.toStdString();
    EXPECT_NE(setting(u"UseCatCode"_s), u"1"_s);

    const Result password = pelmar({u"sql"_s, u"--save"_s, u"--set"_s, u"txtSmtpPassword=secret"_s});
    EXPECT_EQ(password.err, u"הודעה: אין מחזיק סיסמאות פעיל; הסיסמה נשמרה בקובץ ההגדרות\n"_s)
        << "a cron job has no keyring: the password stays in the file, and the save says so";
    EXPECT_EQ(setting(u"SmtpPassword"_s), u"secret"_s);

    const std::pair<QString, QString> refusals[]
        = {{u"cmbLabFormat=2"_s, u"--set: cmbLabFormat cannot take \"2\""_s},
           {u"ChkTitle_7=yes"_s, u"--set: ChkTitle_7 cannot take \"yes\""_s},
           {u"NoSuchControl=1"_s, u"--set: there is no control \"NoSuchControl\" to set"_s}};
    for (const auto& [bad, message] : refusals) {
        const Result refused = pelmar({u"sql"_s, u"--set"_s, bad});
        EXPECT_EQ(refused.exit, 2) << bad.toStdString();
        EXPECT_TRUE(refused.err.startsWith(u"pelmar: "_s + message + u'\n')) << refused.err.toStdString();
    }
}

TEST_F(CommandLineTest, AFileOfCardsInUtf16WithCarriageReturnsShapesTheRun)
{
    // UTF-16 with its mark and lone carriage returns, as a spreadsheet's "Unicode text" may be.
    writeFile(path(u"cards.txt"_s),
              QByteArray("\xFF\xFE") + QByteArray::fromRawData(reinterpret_cast<const char*>(u"C5\rC1\r"), 12));
    EXPECT_EQ(pelmar({u"sms"_s, u"-o"_s, path(u"n.txt"_s), u"--cards"_s, path(u"cards.txt"_s)}).exit, 0);
    EXPECT_EQ(readFile(path(u"n.txt"_s)), QByteArray("052-999\r\n054 777\r\n"));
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

TEST_F(CommandLineTest, SettingsThatCannotBeWrittenEndTheCommandWithStatusOne)
{
    const QByteArray folder = QFile::encodeName(configFolder());
    const bool root = ::getuid() == 0;
    // Read-only for root too: the folder mounted on itself without the right to write.
    if (!root) {
        ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    } else if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "no folder can be mounted here: " << std::strerror(errno);
    } else if (::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        const int why = errno;
        ::umount2(folder.constData(), MNT_DETACH);
        GTEST_SKIP() << "no folder can be made read-only here: " << std::strerror(why);
    }
    const Result saved = pelmar({u"sql"_s, u"--set"_s, u"txtRows=9"_s, u"--save"_s});
    if (root)
        ::umount2(folder.constData(), MNT_DETACH);
    else
        ::chmod(folder.constData(), 0755);
    EXPECT_EQ(saved.exit, 1);
    EXPECT_TRUE(saved.err.contains(u"לא ניתן לשמור את קובץ ההגדרות %1"_s.arg(store->filePath(u"Pelmar"_s))))
        << saved.err.toStdString();
}

TEST_F(CommandLineTest, SettingsThatCannotBeReadEndTheCommandWithStatusOne)
{
    writeFile(store->filePath(u"Pelmar"_s), "[Params\nConnServer=server\n");
    const QString garbled
        = u"תקלה: קובץ ההגדרות %1 פגום ואינו ניתן לקריאה. יש לתקן או למחוק אותו.\n"_s.arg(store->filePath(u"Pelmar"_s));
    for (const QStringList& command : {QStringList{u"labels"_s}, {u"optout"_s, u"add"_s, u"a@example.com"_s}}) {
        const Result unread = pelmar(command);
        EXPECT_EQ(unread.exit, 1) << command.first().toStdString();
        EXPECT_EQ(unread.err, garbled) << "not the user's own list in place of the one the options name";
    }
}

// "demo --force" points the settings at the demo company: the tests of the sending commands run
// on it.
TEST_F(CommandLineTest, DemoCreatesTheCompanyOnlyWhereNoOtherIsConfigured)
{
    const Result kept = pelmar({u"demo"_s});
    EXPECT_EQ(kept.exit, 0);
    EXPECT_TRUE(kept.out.contains(u"--force"_s));
    EXPECT_EQ(setting(u"ConnDataBase"_s), u"labels"_s);
}

}  // namespace
}  // namespace pelmar::test
