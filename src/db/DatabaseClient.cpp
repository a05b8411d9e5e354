#include "db/DatabaseClient.h"

#include "common/Failure.h"
#include "db/ConnectionTarget.h"
#include "db/DatabaseConnection.h"

#include <QFileInfo>

namespace pelmar {

namespace {

// Qt's ODBC driver puts "DSN=" before a connection string unless the string names a driver, a
// server or a file data source; a data source's string is handed over without its own "DSN=",
// so that the driver manager receives it exactly once.
QString forQtOdbc(const ConnectionTarget& target, const QString& odbcString)
{
    if (target.kind != ConnectionTarget::Kind::DataSourceName)
        return odbcString;
    const QString rest = odbcString.mid(QStringLiteral("DSN=").size());
    for (const char* taken : {"DRIVER=", "SERVER=", ".dsn"}) {
        if (rest.contains(QLatin1String(taken), Qt::CaseInsensitive))
            return odbcString;
    }
    return rest;
}

}  // namespace

DatabaseClient::DatabaseClient(QString sqlServerDriver, int commandTimeoutSeconds)
    : sqlServerDriver_(std::move(sqlServerDriver)), commandTimeout_(commandTimeoutSeconds)
{}

std::unique_ptr<DatabaseConnection> DatabaseClient::openConnection(const QString& connString,
                                                                   int loginTimeoutSeconds) const
{
    const ConnectionTarget target = ConnectionTarget::parse(connString);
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
    return std::make_unique<DatabaseConnection>(
        QStringLiteral("QODBC"), forQtOdbc(target, target.odbcString(sqlServerDriver_)), options, false);
}

std::unique_ptr<Recordset> DatabaseClient::open(const QString& sql, const QString& connString,
                                                int loginTimeoutSeconds, int commandTimeoutSeconds) const
{
    return std::make_unique<Recordset>(openConnection(connString, loginTimeoutSeconds), sql,
                                       commandTimeoutSeconds > 0 ? commandTimeoutSeconds : commandTimeout_);
}

void DatabaseClient::connect(const QString& connString, int loginTimeoutSeconds) const
{
    openConnection(connString, loginTimeoutSeconds);
}

}  // namespace pelmar
