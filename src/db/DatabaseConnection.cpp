#include "db/DatabaseConnection.h"

#include "common/Failure.h"
#include "db/OdbcStatement.h"
#include "db/SqliteLiterals.h"
#include "db/SqliteStatement.h"

#include <QSqlDriver>

#include <atomic>

namespace pelmar {

namespace {

QString uniqueName()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("pelmar-%1").arg(++counter);
}

}  // namespace

Failure failureOf(const QSqlError& error)
{
    QString description = error.databaseText().trimmed();
    if (description.isEmpty())
        description = error.driverText().trimmed();
    return databaseFailure(description, error.nativeErrorCode().toLong());
}

Failure databaseFailure(const QString& description, long number)
{
    return Failure(description.isEmpty() ? QStringLiteral("The database reported an error without a description.")
                                         : description,
                   number != 0 ? number : Failure::kUnspecified);
}

DatabaseConnection::DatabaseConnection(const QString& driverType, const QString& databaseName, const QString& options,
                                       bool embedded, const QString& userName, const QString& password)
    : name_(uniqueName()), db_(QSqlDatabase::addDatabase(driverType, name_)), embedded_(embedded)
{
    db_.setDatabaseName(databaseName);
    db_.setUserName(userName);
    db_.setPassword(password);
    db_.setConnectOptions(options);
    if (!db_.open()) {
        const QSqlError error = db_.lastError();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw failureOf(error);
    }
}

DatabaseConnection::~DatabaseConnection()
{
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

Failure commandTimedOut(int seconds, const QString& reason)
{
    return Failure(QStringLiteral("השרת לא סיים את השאילתה בתוך %1 שניות, והיא בוטלה (%2). יש לצמצם את "
                                  "הבחירה, או להגדיל את זמן ההמתנה בשניות בהגדרה CommandTimeout בקטע [Params] של "
                                  "קובץ ההגדרות.")
                       .arg(seconds)
                       .arg(reason));
}

std::unique_ptr<RowReader> DatabaseConnection::execute(const QString& sql, int timeoutSeconds) const
{
    // Qt's drivers hand out their connection as "sqlite3*" and as the ODBC SQLHDBC, a void pointer.
    const QVariant handle = database().driver()->handle();
    if (embedded_ && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return std::make_unique<SqliteStatement>(*static_cast<sqlite3* const*>(handle.constData()), sql,
                                                 timeoutSeconds);
    if (!embedded_ && handle.metaType() == QMetaType::fromType<void*>())
        return std::make_unique<OdbcStatement>(*static_cast<void* const*>(handle.constData()), sql, timeoutSeconds);
    throw Failure(QStringLiteral("The database driver gives no connection handle to read rows through."));
}

QSqlDatabase DatabaseConnection::database() const
{
    return db_;
}

QString DatabaseConnection::adapt(const QString& sql) const
{
    return embedded_ ? adaptLiteralsForSqlite(sql) : sql;
}

}  // namespace pelmar
