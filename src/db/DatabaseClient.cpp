#include "db/DatabaseClient.h"

#include "common/Failure.h"
#include "common/UserText.h"
#include "db/ConnectionTarget.h"
#include "db/DatabaseConnection.h"
#include "db/OdbcDrivers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// Qt's ODBC driver puts "DSN=" before a connection string unless the string names a driver or a
// server; a data source's string is handed over without its own "DSN=", so that the driver
// manager receives it exactly once.
QString forQtOdbc(const ConnectionTarget& target, const QString& odbcString)
{
    if (target.kind != ConnectionTarget::Kind::DataSourceName)
        return odbcString;
    const QString rest = odbcString.mid(QStringLiteral("DSN=").size());
    for (const char* taken : {"DRIVER=", "SERVER="}) {
        if (rest.contains(QLatin1String(taken), Qt::CaseInsensitive))
            return odbcString;
    }
    return rest;
}

// Where the target is, as the user set it: the server (or data source, or folder) and the database.
QString targetName(const ConnectionTarget& target)
{
    const QString server = target.kind == ConnectionTarget::Kind::Embedded ? u"sqlite:"_s + target.folder
        : target.port > 0 ? u"%1,%2"_s.arg(target.host).arg(target.port)
                          : target.host;
    return target.database.isEmpty() ? u"\"%1\""_s.arg(isolated(server))
                                     : u"\"%1\" בשרת \"%2\""_s.arg(isolated(target.database), isolated(server));
}

// Qt's ODBC driver takes a connection string holding ".dsn" anywhere for the name of a file data
// source, and cannot open it. The login goes beside the string, so that no user or password is
// taken for one; a server, database or data source so named cannot be reached and is refused.
void refuseFileDataSourceLookalike(const ConnectionTarget& target)
{
    using Kind = ConnectionTarget::Kind;
    const auto holds = [](const QString& name) { return name.contains(u".dsn"_s, Qt::CaseInsensitive); };
    if (target.kind == Kind::Embedded || !(holds(target.host) || holds(target.database)))
        return;
    const QString what = !holds(target.host)  ? u"מסד הנתונים"_s
        : target.kind == Kind::DataSourceName ? u"מקור הנתונים"_s
                                              : u"השרת"_s;
    throw Failure(u"לא ניתן להתחבר דרך ODBC כשבשם %1 \"%2\" יש \".dsn\": רכיב ה-ODBC קורא מחרוזת חיבור כזו כשם של "
                  "קובץ מקור נתונים. יש לכתוב את השרת בכתובת ה-IP שלו, או להגדיר מקור נתונים (DSN) ששמו אינו מכיל "
                  "\".dsn\" ולהתחבר דרכו."_s.arg(what, isolated(holds(target.host) ? target.host : target.database)));
}

// Whether the driver's words are a login the server refused (SQL Server, FreeTDS, PostgreSQL).
bool loginRefused(const QString& driverWords)
{
    return driverWords.contains(u"28000"_s) || driverWords.contains(u"Login failed"_s, Qt::CaseInsensitive)
        || driverWords.contains(u"password authentication failed"_s) || driverWords.contains(u"no password supplied"_s);
}

// What to do when the ODBC driver a connection needs cannot be loaded: a data source names its
// own in odbc.ini; SQL Server's is the one this program chose, by the environment or the setting,
// and is either unknown to odbcinst or known with a library that will not load.
QString driverNotLoadedText(const ConnectionTarget& target, const QString& sqlServerDriver)
{
    if (target.kind == ConnectionTarget::Kind::DataSourceName)
        return u"לא ניתן לטעון את מנהל ההתקן של מקור הנתונים %1: הוא אינו מותקן, או שחסרה ספרייה שהוא צריך. יש לבדוק "
               "את השורה Driver שלו בקובץ odbc.ini (~/.odbc.ini או /etc/odbc.ini) מול מנהלי ההתקן המותקנים "
               "(הפקודה odbcinst -q -d מציגה אותם)."_s.arg(isolated(target.host));
    const QString where = qEnvironmentVariableIsEmpty("PELMAR_SQLSERVER_DRIVER")
        ? u"לכתוב בהגדרה SqlServerDriver שבקטע [Params] של קובץ ההגדרות"_s
        : u"לכתוב במשתנה הסביבה PELMAR_SQLSERVER_DRIVER"_s;
    if (installedOdbcDrivers().contains(sqlServerDriver.trimmed(), Qt::CaseInsensitive))
        return u"מנהל ההתקן של ODBC %1 מותקן, אך לא ניתן לטעון אותו: ייתכן שחסרה ספרייה שהוא צריך או שהוא בנוי "
               "למעבד אחר (הפקודה ldd על קובץ הספרייה שלו מראה מה חסר). יש להתקין אותו מחדש, או %2 שם של מנהל התקן "
               "אחר ולהפעיל את התוכנה מחדש."_s.arg(isolated(sqlServerDriver), where);
    return u"מנהל ההתקן של ODBC %1 אינו מותקן, ובלעדיו אין חיבור ל-SQL Server. יש להתקין את FreeTDS "
           "(sudo apt-get install tdsodbc) או את מנהל ההתקן של Microsoft, או %2 שם של מנהל התקן מותקן (הפקודה "
           "odbcinst -q -d מציגה אותם) ולהפעיל את התוכנה מחדש."_s.arg(isolated(sqlServerDriver), where);
}

// A company of files has no network or login to check: what it lacks is its folder (the server),
// its file (the database), or the right to read them.
QString embeddedFailureText(const ConnectionTarget& target)
{
    const QFileInfo folder(target.folder);
    if (!folder.isDir())
        return u"התיקייה של השרת \"%1\" אינה נמצאת. יש לבדוק את שם השרת בהגדרות ההתחברות."_s.arg(
            isolated(u"sqlite:"_s + target.folder));
    if (folder.isExecutable() && !QFileInfo::exists(target.embeddedFile()))
        return u"לא ניתן לפתוח את מסד הנתונים %1: אין לו קובץ. יש לבדוק את שם מסד הנתונים בהגדרות ההתחברות; את "
               "חברת ההדגמה יוצרת מחדש הפקודה pelmar demo."_s.arg(targetName(target));
    return u"לא ניתן לקרוא את קובץ מסד הנתונים %1. יש לבדוק את הרשאות הקובץ ואת הרשאות התיקייה שלו."_s.arg(
        isolated(target.embeddedFile()));
}

// A connection the driver could not make, led by what failed and what to check; the driver's
// own words follow on a line of their own, and the number stays. A login refused with no password
// says so (a data source's own may hold one, and then none was sent empty).
Failure connectionFailure(const ConnectionTarget& target, const QString& sqlServerDriver, const Failure& driver)
{
    // unixODBC's words for a driver name odbcinst does not know, or a library that will not load.
    if (driver.description().contains(u"Can't open lib"_s))
        return Failure(driverNotLoadedText(target, sqlServerDriver) + u'\n' + driver.description(), driver.number());
    if (target.kind == ConnectionTarget::Kind::Embedded)
        return Failure(embeddedFailureText(target) + u'\n' + driver.description(), driver.number());
    const bool noPassword = target.kind == ConnectionTarget::Kind::SqlServer && !target.user.isEmpty()
        && target.password.isEmpty() && loginRefused(driver.description());
    return Failure(u"לא ניתן להתחבר למסד הנתונים %1. יש לבדוק את שם השרת, את שם מסד הנתונים, את שם המשתמש והסיסמה "
                   "ואת החיבור לרשת.\n%2"_s.arg(targetName(target), driver.description())
                       + (noPassword ? emptyPasswordNote() : QString()),
                   driver.number());
}

}  // namespace

DatabaseClient::DatabaseClient(QString sqlServerDriver, int commandTimeoutSeconds)
    : sqlServerDriver_(std::move(sqlServerDriver)), commandTimeout_(commandTimeoutSeconds)
{}

std::unique_ptr<DatabaseConnection> DatabaseClient::openConnection(const QString& connString,
                                                                   int loginTimeoutSeconds) const
{
    const ConnectionTarget target = ConnectionTarget::parse(connString);
    refuseFileDataSourceLookalike(target);
    try {
        return connectTo(target, loginTimeoutSeconds);
    } catch (const Failure& failure) {
        throw connectionFailure(target, sqlServerDriver_, failure);
    }
}

std::unique_ptr<DatabaseConnection> DatabaseClient::connectTo(const ConnectionTarget& target,
                                                              int loginTimeoutSeconds) const
{
    if (target.kind == ConnectionTarget::Kind::Embedded) {
        const QString file = target.embeddedFile();
        if (!QFileInfo(file).isFile())
            throw Failure(QStringLiteral("Cannot open database \"%1\" requested by the login: "
                                         "there is no file %2.")
                              .arg(target.database, file));
        return std::make_unique<DatabaseConnection>(QStringLiteral("QSQLITE"), file,
                                                    QStringLiteral("QSQLITE_OPEN_READONLY"), true);
    }
    const QString options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSeconds);
    const bool login = target.carriesLogin();
    return std::make_unique<DatabaseConnection>(
        QStringLiteral("QODBC"), forQtOdbc(target, target.odbcString(sqlServerDriver_, false)), options, false,
        login ? target.odbcUser() : QString(), login ? target.odbcPassword() : QString());
}

std::unique_ptr<Recordset> DatabaseClient::openHere(const QString& sql, const QString& connString,
                                                    int loginTimeoutSeconds, int commandTimeoutSeconds) const
{
    return std::make_unique<Recordset>(openConnection(connString, loginTimeoutSeconds), sql,
                                       commandTimeoutSeconds > 0 ? commandTimeoutSeconds : commandTimeout_);
}

std::unique_ptr<Recordset> DatabaseClient::open(const QString& sql, const QString& connString, int loginTimeoutSeconds,
                                                int commandTimeoutSeconds) const
{
    if (!waiter_)
        return openHere(sql, connString, loginTimeoutSeconds, commandTimeoutSeconds);
    // Shared with the work, which may outlive this call when the wait is given up.
    auto opened = std::make_shared<std::unique_ptr<Recordset>>();
    waitThrough(waiter_, [opened, client = *this, sql, connString, loginTimeoutSeconds, commandTimeoutSeconds] {
        *opened = client.openHere(sql, connString, loginTimeoutSeconds, commandTimeoutSeconds);
    });
    (*opened)->setWaiter(waiter_);
    return std::move(*opened);
}

void DatabaseClient::connect(const QString& connString, int loginTimeoutSeconds) const
{
    if (!waiter_)
        return void(openConnection(connString, loginTimeoutSeconds));
    waitThrough(waiter_, [client = *this, connString, loginTimeoutSeconds] {
        client.openConnection(connString, loginTimeoutSeconds);
    });
}

}  // namespace pelmar
