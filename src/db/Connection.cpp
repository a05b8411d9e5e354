#include "db/Connection.h"

#include "common/Failure.h"
#include "common/SessionState.h"
#include "common/UserText.h"
#include "db/ConnString.h"
#include "db/DatabaseClient.h"
#include "db/OdbcDrivers.h"
#include "settings/SettingsStore.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kStartupLoginTimeout = 4;
constexpr long kIgnoredOpenError = 3022;

}  // namespace

void LoadConnSettings(const SettingsStore& store, SessionState& state)
{
    // Blanks at either end of a name (a stored paste) are no part of it; the password is kept whole.
    state.ConnServer = store.value(kPelmarApp, kParamsSection, u"ConnServer"_s, u"server"_s).trimmed();
    state.ConnUID = store.value(kPelmarApp, kParamsSection, u"ConnUID"_s, u"sa"_s).trimmed();
    state.ConnPWD = store.value(kPelmarApp, kParamsSection, u"ConnPWD"_s, {});
    state.ConnDataBase
        = store.value(kPelmarApp, kParamsSection, u"ConnDataBase"_s, QString::fromUtf16(kUnconfiguredDatabase))
              .trimmed();
}

QString configuredSqlServerDriver(const SettingsStore& store)
{
    return store.value(kPelmarApp, kParamsSection, u"SqlServerDriver"_s, {});
}

DatabaseClient configuredDatabaseClient(const SettingsStore& store)
{
    bool ok = false;
    const int timeout = store.value(kPelmarApp, kParamsSection, u"CommandTimeout"_s, {}).trimmed().toInt(&ok);
    return DatabaseClient(chooseSqlServerDriver(configuredSqlServerDriver(store), installedOdbcDrivers()),
                          ok && timeout > 0 ? timeout : DatabaseClient::kDefaultCommandTimeout);
}

QString companyConnString(const SessionState& state)
{
    return BuildConnString(state.ConnServer, state.ConnUID, state.ConnPWD, state.ConnDataBase);
}

bool TestConnection(const DatabaseClient& client, const SessionState& state, const QString& database)
{
    return connectionProblem(client, state, database).isEmpty();
}

QString connectionProblem(const DatabaseClient& client, const SessionState& state, const QString& database)
{
    const QString name = database.isEmpty() ? state.ConnDataBase : database;
    try {
        client.connect(BuildConnString(state.ConnServer, state.ConnUID, state.ConnPWD, name), kStartupLoginTimeout);
    } catch (const Failure& failure) {
        return failure.number() == kIgnoredOpenError ? QString() : failure.description();
    }
    return {};
}

namespace {

// A company table the database will not give is named as such, whatever else a run was to ask
// of it (no company, or a login without the right to read it), and is no longer one of the run's
// own statements refused.
std::unique_ptr<Recordset> versionRows(const DatabaseClient& client, const QString& connString)
{
    try {
        return client.open(u"SELECT Version FROM CINF"_s, connString);
    } catch (const Failure& refused) {
        if (!refused.fromDatabase())
            throw;
        throw Failure(u"לא ניתן לקרוא את טבלת פרטי החברה (CINF) במסד הנתונים שנבחר. יש לבדוק שהוא חברה של SAP "
                      "Business One ושלמשתמש יש הרשאה לקרוא בו, או לבחור חברה אחרת בהגדרות ההתחברות.\n"_s
                          + refused.description(),
                      refused.number());
    }
}

}  // namespace

short GetSboVersionLevel(const DatabaseClient& client, const QString& connString)
{
    const auto versions = versionRows(client, connString);
    if (versions->eof())
        throw Failure(u"מסד הנתונים שנבחר אינו חברה שלמה של SAP Business One: בטבלת פרטי החברה (CINF) אין אף שורה. "
                      "יש לבחור חברה אחרת בהגדרות ההתחברות."_s);
    bool numeric = false;
    const QString text = versions->value(u"Version"_s).toString().trimmed();
    const double stored = text.toDouble(&numeric);
    if (!numeric || stored < INT32_MIN || stored > INT32_MAX)
        throw Failure(u"גרסת החברה בטבלת פרטי החברה (CINF) %1. יש לבחור חברה אחרת בהגדרות ההתחברות."_s.arg(
                          text.isEmpty() ? u"ריקה"_s : u"אינה מספר: "_s + isolated(text)),
                      13);
    const auto version = static_cast<qint32>(std::nearbyint(stored));
    return version / 1000 >= 62 ? 1 : 0;
}

}  // namespace pelmar
