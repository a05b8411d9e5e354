#pragma once

#include "db/DatabaseClient.h"

#include <QString>

namespace pelmar {

class SettingsStore;
struct SessionState;

// The database name of an installation that was never configured; start-up does not try it.
inline constexpr char16_t kUnconfiguredDatabase[] = u"tarvel02";

// Reads "ConnServer", "ConnUID", "ConnPWD" and "ConnDataBase" of section "Params" into state,
// with the defaults "server", "sa", "" and "tarvel02". A key that cannot be read keeps the
// value state had.
void LoadConnSettings(const SettingsStore& store, SessionState& state);

// The connection string of the company database of the saved settings.
QString companyConnString(const SessionState& state);

// True when the saved server accepts a connection to database (ConnDataBase when empty)
// within 4 seconds. Never throws and shows nothing.
bool TestConnection(const DatabaseClient& client, const SessionState& state, const QString& database);
// Why the saved server does not accept that connection, as the user is told; empty when it does.
QString connectionProblem(const DatabaseClient& client, const SessionState& state, const QString& database);

// Schema level of the company database: 1 when CINF.Version / 1000 is 62 or more, else 0.
// Throws Failure describing why when the version cannot be read (the level is then -1 and the
// caller stops: nothing may be written on a level that is not known).
short GetSboVersionLevel(const DatabaseClient& client, const QString& connString);

// The ODBC driver the settings name for SQL Server connections ("Params" key
// "SqlServerDriver"); empty when none is named.
QString configuredSqlServerDriver(const SettingsStore& store);

// The database client the settings describe: the SQL Server driver chosen among those installed
// (chooseSqlServerDriver), and the time each statement has on the server, "Params" key
// "CommandTimeout" in seconds (60 when missing or not a whole number above 0).
DatabaseClient configuredDatabaseClient(const SettingsStore& store);

}  // namespace pelmar
