#include "common/UserText.h"
#include "db/ConnString.h"
#include "support/Engines.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"
#include "support/PgCluster.h"
#include "support/QtPrinting.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(DatabaseClientServers, AStatementThatStallsIsCancelledAtTheCommandTimeoutAndSaysSo)
{
    const std::unique_ptr<Engine> postgres = makePostgresEngine();
    postgres->createDatabase(u"stall"_s, {});
    const DatabaseClient client(QLatin1String(PgCluster::kDriver), 2);
    QElapsedTimer timer;
    timer.start();
    const QString message = failureOf([&] { client.open(u"SELECT pg_sleep(30)"_s, postgres->connString(u"stall"_s)); });
    EXPECT_LT(timer.elapsed(), 8000) << "the server would have answered after 30 s";
    EXPECT_TRUE(message.startsWith(u"השרת לא סיים את השאילתה בתוך 2 שניות, והיא בוטלה ("_s)) << message.toStdString();
    timer.restart();
    EXPECT_EQ(failureOf([&] {
                  client.open(u"SELECT pg_sleep(30)"_s, postgres->connString(u"stall"_s), 4, 1);
              }).section(u' ', 6, 6),
              u"1")
        << "a caller's own limit stands before the client's";
    EXPECT_LT(timer.elapsed(), 6000);
    EXPECT_NO_THROW(client.open(u"SELECT pg_sleep(0.1)"_s, postgres->connString(u"stall"_s)));
}

// A connection cut while a statement runs (a server restarted, a network gone) is said to be so, and
// is no refusal a run's lead would blame on its query.
TEST(DatabaseClientServers, AConnectionCutWhileAStatementRunsIsSaidToBeLost)
{
    const std::unique_ptr<Engine> postgres = makePostgresEngine();
    postgres->createDatabase(u"cut"_s, {});
    const DatabaseClient client{QLatin1String(PgCluster::kDriver)};
    std::thread cutter([] {
        // Once the statement runs, ss destroys every socket that reaches the server (this program's
        // own cluster), through the kernel's socket diagnostics.
        QDeadlineTimer patience(20'000);
        for (bool running = false; !running && !patience.hasExpired();) {
            try {
                PgCluster::shared().runAsSuperuser(
                    u"postgres"_s,
                    u"DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE state = 'active' "
                    "AND query LIKE '%pg_sleep(10)%' AND pid <> pg_backend_pid()) THEN RAISE 'not yet'; END IF; "
                    "END $$"_s);
                running = true;
            } catch (const std::runtime_error&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        QProcess::execute(
            u"ss"_s,
            {u"-K"_s, u"dst"_s, u"127.0.0.1"_s, u"dport"_s, u"="_s, QString::number(PgCluster::shared().port())});
    });
    const QString lost = failureOf([&] { client.open(u"SELECT pg_sleep(10)"_s, postgres->connString(u"cut"_s)); });
    cutter.join();
    if (lost == u"<no failure>"_s)
        GTEST_SKIP() << "ss -K may not destroy sockets here (it needs CAP_NET_ADMIN and the kernel's support)";
    EXPECT_TRUE(
        lost.startsWith(u"הקשר עם מסד הנתונים נותק באמצע הפעולה. יש לבדוק את השרת ואת החיבור לרשת ולהפעיל שוב.\n"_s))
        << lost.toStdString();
}

TEST(DatabaseClientServers, AnEmbeddedStatementThatRunsOnIsInterruptedAtTheCommandTimeoutToo)
{
    const std::unique_ptr<Engine> embedded = makeSqliteEngine();
    embedded->createDatabase(u"stall"_s, {});
    const DatabaseClient client(QLatin1String(PgCluster::kDriver), 1);
    const QString endless = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                            "SELECT count(*) FROM n"_s;
    QElapsedTimer timer;
    timer.start();
    const QString message = failureOf([&] { client.open(endless, embedded->connString(u"stall"_s)); });
    EXPECT_LT(timer.elapsed(), 6000);
    EXPECT_EQ(message,
              u"השרת לא סיים את השאילתה בתוך 1 שניות, והיא בוטלה (interrupted). יש לצמצם את הבחירה, או "
              "להגדיל את זמן ההמתנה בשניות בהגדרה CommandTimeout בקטע [Params] של קובץ ההגדרות."_s);
    EXPECT_NO_THROW(client.open(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                "SELECT count(*) FROM n"_s,
                                embedded->connString(u"stall"_s)))
        << "a statement within its time";
}

TEST(DatabaseClientServers, ARefusedConnectionSaysInHebrewWhatToCheckAboveTheDriversOwnWords)
{
    const DatabaseClient client{QLatin1String(PgCluster::kDriver)};
    const int port = freeLoopbackPort();
    const QString connString = BuildConnString(u"127.0.0.1,%1"_s.arg(port), u"sa"_s, u"pw"_s, u"SBO"_s);
    const QStringList lines = failureOf([&] { client.open(u"SELECT 1"_s, connString, 4); }).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0],
              u"לא ניתן להתחבר למסד הנתונים \"%1\" בשרת \"%2\". יש לבדוק את שם השרת, את שם מסד הנתונים, את שם "
              "המשתמש והסיסמה ואת החיבור לרשת."_s.arg(isolated(u"SBO"_s), isolated(u"127.0.0.1,%1"_s.arg(port))));
    EXPECT_FALSE(lines[1].isEmpty()) << "the driver's own description";
    const QString withoutPassword = failureOf(
        [&] { client.open(u"SELECT 1"_s, BuildConnString(u"127.0.0.1,%1"_s.arg(port), u"sa"_s, {}, u"SBO"_s), 4); });
    EXPECT_FALSE(withoutPassword.contains(u"הסיסמה שנשלחה ריקה"_s)) << "a server out of reach refused no login";
    // A driver that is not installed is named, with where the name comes from.
    const auto noDriver
        = [&] { return failureOf([&] { DatabaseClient(u"No Such Driver"_s).open(u"SELECT 1"_s, connString, 4); }); };
    const QString fromSetting = noDriver();
    EXPECT_TRUE(fromSetting.startsWith(u"מנהל ההתקן של ODBC \u2068No Such Driver\u2069 אינו מותקן, ובלעדיו אין חיבור "
                                       "ל-SQL Server. יש להתקין את FreeTDS (sudo apt-get install tdsodbc) או את מנהל "
                                       "ההתקן של Microsoft, או לכתוב בהגדרה SqlServerDriver שבקטע [Params]"_s))
        << fromSetting.toStdString();
    qputenv("PELMAR_SQLSERVER_DRIVER", "No Such Driver");
    const QString fromEnvironment = noDriver();
    qunsetenv("PELMAR_SQLSERVER_DRIVER");
    EXPECT_TRUE(fromEnvironment.contains(u"או לכתוב במשתנה הסביבה PELMAR_SQLSERVER_DRIVER שם של מנהל התקן"_s))
        << fromEnvironment.toStdString();
    const QTemporaryDir odbc;
    writeFile(odbc.filePath(u"odbc.ini"_s), "[Broken]\nDriver=/no/such/libdriver.so\n");
    qputenv("ODBCINI", QFile::encodeName(odbc.filePath(u"odbc.ini"_s)));
    const QString dataSource
        = failureOf([&] { client.open(u"SELECT 1"_s, BuildConnString(u"Broken"_s, u"sa"_s, u"pw"_s, {}), 4); });
    qunsetenv("ODBCINI");
    EXPECT_TRUE(dataSource.startsWith(u"לא ניתן לטעון את מנהל ההתקן של מקור הנתונים \u2068Broken\u2069: הוא אינו "
                                      "מותקן, או שחסרה ספרייה שהוא צריך. יש לבדוק את השורה Driver שלו"_s))
        << dataSource.toStdString();

    const QString embedded = failureOf([] {
        DatabaseClient({}).open(u"SELECT 1"_s, BuildConnString(u"sqlite:/no/such/folder"_s, {}, {}, u"demo"_s));
    });
    EXPECT_EQ(embedded,
              u"התיקייה של השרת \"\u2068sqlite:/no/such/folder\u2069\" אינה נמצאת. יש לבדוק את שם השרת בהגדרות "
              "ההתחברות.\nCannot open database \"demo\" requested by the login: there is no file "
              "/no/such/folder/demo.sqlite."_s);
    const QTemporaryDir folder;
    EXPECT_TRUE(
        failureOf([&] {
            DatabaseClient({}).open(u"SELECT 1"_s, BuildConnString(u"sqlite:"_s + folder.path(), {}, {}, u"demo"_s));
        })
            .startsWith(u"לא ניתן לפתוח את מסד הנתונים \"\u2068demo\u2069\" בשרת \"\u2068sqlite:%1\u2069\": אין לו "
                        "קובץ. יש לבדוק את שם מסד הנתונים"_s.arg(folder.path())));
}

// Qt's ODBC driver takes a connection string holding ".dsn" for a file data source: a user and
// password holding it still log in, and a database named so is refused by name.
TEST(DatabaseClientServers, ALoginHoldingDotDsnLogsInAndADatabaseNamedSoIsRefusedByName)
{
    PgCluster& cluster = PgCluster::shared();
    cluster.createDatabase(u"dsn_login"_s);
    cluster.runAsSuperuser(u"postgres"_s, u"DROP ROLE IF EXISTS \"sales.dsn\""_s);
    cluster.runAsSuperuser(u"postgres"_s, u"CREATE ROLE \"sales.dsn\" LOGIN PASSWORD 'Sales.Dsn;2024'"_s);
    const DatabaseClient client{QLatin1String(PgCluster::kDriver)};
    const auto open = [&](const QString& database) {
        return client.open(u"SELECT 7 AS N"_s,
                           BuildConnString(cluster.server(), u"sales.dsn"_s, u"Sales.Dsn;2024"_s, database));
    };
    EXPECT_EQ(open(u"dsn_login"_s)->value(u"N"_s).toInt(), 7);
    EXPECT_EQ(failureOf([&] { open(u"company.DSN"_s); }),
              u"לא ניתן להתחבר דרך ODBC כשבשם מסד הנתונים \"\u2068company.DSN\u2069\" יש \".dsn\": רכיב ה-ODBC קורא "
              "מחרוזת חיבור כזו כשם של קובץ מקור נתונים. יש לכתוב את השרת בכתובת ה-IP שלו, או להגדיר מקור נתונים "
              "(DSN) ששמו אינו מכיל \".dsn\" ולהתחבר דרכו."_s);
}

}  // namespace
}  // namespace pelmar::test
