#pragma once

#include "db/Recordset.h"

#include <QString>

#include <functional>
#include <memory>

namespace pelmar {

struct ConnectionTarget;

// Opens the connection strings of BuildConnString: SQL Server strings through ODBC with the
// chosen SQL Server driver, "DSN=" strings through unixODBC's data sources, and servers written
// "sqlite:<folder>" on the embedded engine (read-only, with SQL Server literals adapted).
// Every recordset gets a connection of its own, as the classic client gave each its own.
class DatabaseClient {
public:
    static constexpr int kDefaultLoginTimeout = 15;
    static constexpr int kDefaultCommandTimeout = 60;

    // sqlServerDriver: the ODBC driver for SQL Server strings (see chooseSqlServerDriver);
    // commandTimeoutSeconds: the time each statement has on the server.
    explicit DatabaseClient(QString sqlServerDriver, int commandTimeoutSeconds = kDefaultCommandTimeout);

    // Opens sql forward-only and read-only. Throws Failure when the server cannot be reached
    // within loginTimeoutSeconds, the login is refused, the statement fails, or it does not end
    // within commandTimeoutSeconds (0: the client's own limit), which the message says.
    std::unique_ptr<Recordset> open(const QString& sql, const QString& connString,
                                    int loginTimeoutSeconds = kDefaultLoginTimeout,
                                    int commandTimeoutSeconds = 0) const;

    // Opens a connection and releases it at once. Throws Failure as open() does.
    void connect(const QString& connString, int loginTimeoutSeconds) const;

    // How a caller waits while the server connects and runs a statement, also when a recordset
    // runs it again (see Recordset::Waiter).
    using Waiter = Recordset::Waiter;
    void setWaiter(Waiter waiter) { waiter_ = std::move(waiter); }

    const QString& sqlServerDriver() const { return sqlServerDriver_; }
    int commandTimeout() const { return commandTimeout_; }

private:
    // Throws Failure led by a sentence that says which database could not be reached and what to
    // check, the driver's own words below it.
    std::unique_ptr<DatabaseConnection> openConnection(const QString& connString, int loginTimeoutSeconds) const;
    std::unique_ptr<DatabaseConnection> connectTo(const ConnectionTarget& target, int loginTimeoutSeconds) const;
    std::unique_ptr<Recordset> openHere(const QString& sql, const QString& connString, int loginTimeoutSeconds,
                                        int commandTimeoutSeconds) const;

    QString sqlServerDriver_;
    int commandTimeout_;
    Waiter waiter_;
};

}  // namespace pelmar
