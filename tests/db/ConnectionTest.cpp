#include "common/Failure.h"
#include "common/SessionState.h"
#include "db/CompanyList.h"
#include "db/Connection.h"
#include "settings/SettingsStore.h"
#include "support/Engines.h"
#include "support/FailureOf.h"
#include "support/PgCluster.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class ConnectionTest : public ::testing::TestWithParam<EngineFactory> {
protected:
    void SetUp() override { engine = GetParam()(); }

    short levelOf(const QStringList& statements)
    {
        engine->createDatabase(u"versiontest"_s, statements);
        return GetSboVersionLevel(engine->client(), engine->connString(u"versiontest"_s));
    }

    SessionState stateFor(const QString& database) const
    {
        SessionState state;
        state.ConnServer = engine->server();
        state.ConnUID = engine->user();
        state.ConnPWD = engine->password();
        state.ConnDataBase = database;
        return state;
    }

    std::unique_ptr<Engine> engine;
};

TEST_P(ConnectionTest, TheSchemaLevelFollowsTheVersionInThousandsAndAnUnreadableVersionSaysWhy)
{
    const auto version = [](const QString& type, const QString& value) {
        return QStringList{u"CREATE TABLE CINF (Version %1)"_s.arg(type), u"INSERT INTO CINF VALUES (%1)"_s.arg(value)};
    };
    for (const auto& [number, level] : {std::pair{900045, 1}, {62001, 1}, {61999, 0}, {60100, 0}, {59000, 0}})
        EXPECT_EQ(levelOf(version(u"INTEGER"_s, QString::number(number))), level) << number;
    EXPECT_EQ(levelOf(version(u"DECIMAL(10,1)"_s, u"930000.0"_s)), 1) << "a version stored as a decimal number";

    const auto failure = [&](const QStringList& statements) { return failureOf([&] { levelOf(statements); }); };
    const QString noTable = failure({u"CREATE TABLE OCRD (CardCode VARCHAR(15))"_s});
    EXPECT_TRUE(noTable.startsWith(u"לא ניתן לקרוא את טבלת פרטי החברה (CINF) במסד הנתונים שנבחר. יש לבדוק שהוא חברה "
                                   "של SAP Business One ושלמשתמש יש הרשאה לקרוא בו, או לבחור חברה אחרת בהגדרות "
                                   "ההתחברות.\n"_s))
        << noTable.toStdString();
    EXPECT_TRUE(noTable.section(u'\n', 1).contains(u"cinf"_s, Qt::CaseInsensitive)) << "and the database's own words";
    for (const QString& text : {u"'nine'"_s, u"3000000000"_s, u"-3000000000"_s})
        EXPECT_EQ(failure(version(u"VARCHAR(12)"_s, text)),
                  u"גרסת החברה בטבלת פרטי החברה (CINF) אינה מספר: \u2068%1\u2069. יש לבחור חברה אחרת בהגדרות "
                  "ההתחברות."_s.arg(QString(text).remove(u'\'')));
    EXPECT_EQ(failure(version(u"VARCHAR(12)"_s, u"NULL"_s)),
              u"גרסת החברה בטבלת פרטי החברה (CINF) ריקה. יש לבחור חברה אחרת בהגדרות ההתחברות."_s);
    EXPECT_EQ(failure({u"CREATE TABLE CINF (Version INTEGER)"_s}),
              u"מסד הנתונים שנבחר אינו חברה שלמה של SAP Business One: בטבלת פרטי החברה (CINF) אין אף שורה. "
              "יש לבחור חברה אחרת בהגדרות ההתחברות."_s);
}

TEST_P(ConnectionTest, TheStartUpTestOpensTheSavedCompanyOrAnotherNamedOne)
{
    engine->createDatabase(u"company1"_s, {u"CREATE TABLE OCRD (CardCode VARCHAR(15))"_s});
    const SessionState state = stateFor(u"company1"_s);
    EXPECT_TRUE(TestConnection(engine->client(), state, QString()));
    EXPECT_TRUE(TestConnection(engine->client(), stateFor(u"other"_s), u"company1"_s));
    EXPECT_FALSE(TestConnection(engine->client(), state, u"nosuchcompany"_s));
}

// Blanks a stored paste left around the server, user or company name are no part of them; the
// password is kept whole.
TEST(LogonSettings, TheStoredNamesAreReadWithoutOuterBlanksAndTheCommandTimeoutIsReadOrSixtySeconds)
{
    QTemporaryDir folder;
    SettingsStore store(folder.path());
    for (const auto& [key, value] : {std::pair{u"ConnServer"_s, u" srv "_s},
                                     {u"ConnUID"_s, u"sa "_s},
                                     {u"ConnPWD"_s, u" pw "_s},
                                     {u"ConnDataBase"_s, u" SBO"_s}})
        store.setValue(u"Pelmar"_s, u"Params"_s, key, value);
    SessionState state;
    LoadConnSettings(store, state);
    EXPECT_EQ(QStringList({state.ConnServer, state.ConnUID, state.ConnPWD, state.ConnDataBase}),
              QStringList({u"srv"_s, u"sa"_s, u" pw "_s, u"SBO"_s}));

    // The command timeout gives each statement its time, and anything else sixty seconds.
    EXPECT_EQ(configuredDatabaseClient(store).commandTimeout(), 60) << "none set";
    for (const auto& [text, seconds] :
         {std::pair{u"5"_s, 5}, {u" 120 "_s, 120}, {u"0"_s, 60}, {u"-3"_s, 60}, {u"soon"_s, 60}}) {
        store.setValue(u"Pelmar"_s, u"Params"_s, u"CommandTimeout"_s, text);
        EXPECT_EQ(configuredDatabaseClient(store).commandTimeout(), seconds) << text.toStdString();
    }
    // An empty database box is one empty name; semicolons keep empty pieces.
    EXPECT_EQ(databasesToCheck(u"  "_s), QStringList{QString()});
    EXPECT_EQ(databasesToCheck(u"a; ;b "_s), (QStringList{u"a"_s, QString(), u"b"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionTest, ::testing::Values(&makeSqliteEngine, &makePostgresEngine),
                         engineName);

TEST(StartUpTest, AServerThatNeverAnswersIsGivenUpAfterFourSeconds)
{
    SilentServer silent;
    SessionState state;
    state.ConnServer = u"127.0.0.1,%1"_s.arg(silent.port());
    state.ConnUID = u"sa"_s;
    state.ConnDataBase = u"SBO"_s;
    const DatabaseClient client{QLatin1String(PgCluster::kDriver)};
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(TestConnection(client, state, QString()));
    // The driver counts whole seconds of the clock: four of them last from three to four seconds.
    EXPECT_GE(timer.elapsed(), 3000);
    EXPECT_LT(timer.elapsed(), 4900) << "four seconds, not five";
}

}  // namespace
}  // namespace pelmar::test
