#include "db/DatabaseConnection.h"

#include "common/Failure.h"
#include "db/SqliteLiterals.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <atomic>
#include <sql.h>
#include <sqlext.h>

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
    if (description.isEmpty())
        description = QStringLiteral("The database reported an error without a description.");
    bool numeric = false;
    const long number = error.nativeErrorCode().toLong(&numeric);
    return Failure(description, numeric && number != 0 ? number : Failure::kUnspecified);
}

DatabaseConnection::DatabaseConnection(const QString& driverType, const QString& databaseName, const QString& options,
                                       bool embedded)
    : name_(uniqueName()), embedded_(embedded)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(driverType, name_);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw failureOf(error);
    }
}

void DatabaseConnection::limitTime(const QSqlQuery& query, int seconds) const
{
    if (embedded_ || seconds <= 0 || !query.result())
        return;
    const QVariant handle = query.result()->handle();
    // Qt's ODBC driver hands out its statement handle as a void pointer.
    if (handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return;
    const SQLHANDLE statement = *static_cast<const SQLHANDLE*>(handle.constData());
    SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

DatabaseConnection::~DatabaseConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

sqlite3* DatabaseConnection::sqliteHandle() const
{
    if (!embedded_)
        return nullptr;
    const QVariant handle = database().driver()->handle();
    // Qt's SQLite driver hands out its connection under this type name.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QSqlDatabase DatabaseConnection::database() const
{
    return QSqlDatabase::database(name_, false);
}

QString DatabaseConnection::adapt(const QString& sql) const
{
    return embedded_ ? adaptLiteralsForSqlite(sql) : sql;
}

}  // namespace pelmar
