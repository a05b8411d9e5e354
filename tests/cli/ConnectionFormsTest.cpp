#include "cli/Program.h"
#include "settings/SettingsStore.h"
#include "support/Isolated.h"
#include "support/KeyringDaemon.h"
#include "support/LabelCompany.h"
#include "support/PgCluster.h"

#include <QDirIterator>
#include <QFile>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The label run of the hand-made company through each way a user can name a company: the
// embedded engine, a driver with "host,port", and a data source of the user's odbc.ini. The
// password holds ";", "}" and "=".
class ConnectionForms : public Isolated {
protected:
    struct Form {
        const char* name;
        QString server, user, password, database;
    };

    QByteArray labels(const Form& form, const QProcessEnvironment& session = {})
    {
        SettingsStore store(configFolder());
        for (const auto& [key, value] :
             {std::pair{u"ConnServer"_s, form.server}, std::pair{u"ConnUID"_s, form.user},
              std::pair{u"ConnPWD"_s, form.password}, std::pair{u"ConnDataBase"_s, form.database}})
            store.setValue(u"Pelmar"_s, u"Params"_s, key, value);
        for (const QString& line : {u"UseTitle1"_s, u"UseTitle2"_s, u"UseTitle5"_s})
            store.setValue(u"Pelmar"_s, u"Params"_s, line, u"1"_s);
        const QString sheet = path(QString::fromLatin1(form.name) + u".htm"_s);
        QProcessEnvironment odbc;
        odbc.insert(u"ODBCINI"_s, odbcIni_);
        odbc.insert(u"PELMAR_SQLSERVER_DRIVER"_s, QString::fromLatin1(PgCluster::kDriver));
        odbc.insert(session);
        const ProgramResult run = runProgram(folder(), {u"labels"_s, u"-o"_s, sheet}, odbc);
        EXPECT_EQ(run.exit, 0) << form.name << ": " << run.err.toStdString();
        return readFile(sheet);
    }

    // A data source of the user's own, as a desktop's ODBC tool writes it.
    void defineDataSource(const QString& name, const QString& database)
    {
        odbcIni_ = path(u"odbc.ini"_s);
        writeFile(odbcIni_,
                  u"[%1]\nDriver=%2\nServername=127.0.0.1\nPort=%3\nDatabase=%4\n"_s
                      .arg(name, QString::fromLatin1(PgCluster::kDriver))
                      .arg(PgCluster::shared().port())
                      .arg(database)
                      .toUtf8());
    }

private:
    QString odbcIni_;
};

TEST_F(ConnectionForms, EveryFormOfConnectionWritesTheSameSheet)
{
    const std::unique_ptr<Engine> embedded = makeSqliteEngine();
    const std::unique_ptr<Engine> postgres = makePostgresEngine();
    embedded->createDatabase(u"labels"_s, handMadeCompany(900000, labelCards()));
    postgres->createDatabase(u"labels"_s, handMadeCompany(900000, labelCards()));
    defineDataSource(u"PelmarLabels"_s, u"labels"_s);
    const QString password = postgres->password();
    ASSERT_TRUE(password.contains(u';') && password.contains(u'}') && password.contains(u'='));

    const QByteArray expected = labels({"embedded", embedded->server(), {}, {}, u"labels"_s});
    ASSERT_TRUE(expected.contains("Smith &amp; &lt;Sons&gt;"));
    EXPECT_EQ(labels({"driver", postgres->server(), postgres->user(), password, u"labels"_s}), expected);
    EXPECT_EQ(labels({"dsn", u"PelmarLabels"_s, postgres->user(), password, QString()}), expected);
    const QByteArray log = readFile(path(u"temp/pelmar.log"_s));
    EXPECT_TRUE(log.contains("SELECT")) << "the runs logged their statements";
    EXPECT_FALSE(log.contains(password.toUtf8())) << "and never the password";
}

// A driver odbcinst knows whose library will not load (one it needs is missing) is not called
// missing: installing another would change nothing while this one is chosen. odbcinst knows a
// name in any case.
TEST_F(ConnectionForms, ADriverThatWillNotLoadIsNotCalledMissing)
{
    SettingsStore store(configFolder());
    store.setValues(u"Pelmar"_s, u"Params"_s,
                    {{u"ConnServer"_s, u"127.0.0.1,1"_s}, {u"ConnUID"_s, u"sa"_s}, {u"ConnDataBase"_s, u"SBO"_s}});
    writeFile(path(u"notalibrary.so"_s), "text");
    writeFile(path(u"odbcinst.ini"_s), u"[Broken Driver]\nDriver=%1\n"_s.arg(path(u"notalibrary.so"_s)).toUtf8());
    QProcessEnvironment broken;
    broken.insert(u"ODBCSYSINI"_s, path({}));
    broken.insert(u"PELMAR_SQLSERVER_DRIVER"_s, u"broken driver"_s);
    const ProgramResult run = runProgram(folder(), {u"labels"_s}, broken);
    EXPECT_EQ(run.exit, 1);
    EXPECT_TRUE(run.err.contains(u"מנהל ההתקן של ODBC broken driver מותקן, אך לא ניתן לטעון אותו"_s))
        << run.err.toStdString();
}

// On a desktop with a keyring the password is kept there: the run reads it from there and it is
// in no file the program writes. Without the keyring (cron) the refused login says its password
// was empty.
TEST_F(ConnectionForms, APasswordInTheKeyringConnectsAndIsInNoFile)
{
    const std::unique_ptr<Engine> postgres = makePostgresEngine();
    postgres->createDatabase(u"labels"_s, handMadeCompany(900000, labelCards()));
    const QString password = postgres->password();
    const KeyringDaemon& keyring = KeyringDaemon::instance();
    keyring.useKeyring();
    QProcessEnvironment session;
    session.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, keyring.address());
    const QByteArray sheet = labels({"keyring", postgres->server(), postgres->user(), password, u"labels"_s}, session);
    KeyringDaemon::forget();
    EXPECT_TRUE(sheet.contains("Smith &amp; &lt;Sons&gt;"));
    EXPECT_EQ(keyring.lookup(u"ConnPWD:%1@%2"_s.arg(postgres->user(), postgres->server())), password);
    for (QDirIterator files(folder(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = files.next();
        EXPECT_FALSE(readFile(file).contains(password.toUtf8())) << file.toStdString();
    }
    QProcessEnvironment cron;  // no session bus: the keyring cannot be reached
    cron.insert(u"PELMAR_SQLSERVER_DRIVER"_s, QString::fromLatin1(PgCluster::kDriver));
    const ProgramResult run = runProgram(folder(), {u"labels"_s, u"-o"_s, path(u"cron.htm"_s)}, cron);
    EXPECT_EQ(run.exit, 1);
    EXPECT_TRUE(run.err.contains(u"\nהסיסמה שנשלחה ריקה."_s)) << run.err.toStdString();
}

}  // namespace
}  // namespace pelmar::test
