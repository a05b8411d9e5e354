#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <memory>

namespace pelmar {

class Failure;
class RowReader;

// One open database connection under a name of its own; closed and unregistered on destruction.
// It may be opened on one thread and used and destroyed on another, one at a time: it keeps its
// own handle instead of looking the connection up by name, which Qt allows on the opening thread
// only.
class DatabaseConnection {
public:
    // Opens the connection; throws Failure with the driver's description when it cannot.
    // embedded: the statements must be adapted to the embedded engine's literals. The user and
    // password, when given, go to the driver as they stand (Qt's ODBC driver adds them to the
    // string as UID and PWD, so they come quoted for it).
    DatabaseConnection(const QString& driverType, const QString& databaseName, const QString& options, bool embedded,
                       const QString& userName = {}, const QString& password = {});
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    QSqlDatabase database() const;
    // The statement as this connection's engine must read it.
    QString adapt(const QString& sql) const;
    // Runs an adapted statement and reads its rows through the engine's own client interface on
    // this connection. timeoutSeconds: the time the server has for it (0: no limit); the
    // embedded engine has no server to wait for. Throws Failure when the statement fails. The
    // reader must be destroyed before this connection.
    std::unique_ptr<RowReader> execute(const QString& sql, int timeoutSeconds) const;

private:
    QString name_;
    QSqlDatabase db_;
    bool embedded_;
};

// The Failure that describes a database error as the driver reported it.
Failure failureOf(const QSqlError& error);
// The Failure of a database's own description and error number: a description that says there was
// none when it is empty, and no number when it is 0.
Failure databaseFailure(const QString& description, long number);

}  // namespace pelmar
