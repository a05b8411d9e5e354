#include "common/SessionState.h"
#include "db/ConnString.h"
#include "db/Connection.h"
#include "db/DatabaseClient.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteCompanyWriter.h"
#include "settings/SettingsStore.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"
#include "support/QtPrinting.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <thread>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class DemoCompanyTest : public Isolated {};

// A disk that fills while the company is being made leaves no part of it behind.
TEST_F(DemoCompanyTest, ACompanyThatCannotBeWrittenLeavesNoFileBehind)
{
    const SmallDisk small("size=8k");
    if (!small.mounted())
        GTEST_SKIP() << small.whyNot();
    CompanyOptions options;
    options.cards = 50;
    EXPECT_TRUE(failureOf([&] { writeSqliteCompany(small.filePath(u"demo.sqlite"_s), options); }).contains(u"full"_s));
    EXPECT_EQ(QDir(small.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Two runs making the demo company at once (two terminals) both succeed, the company is whole,
// and each points its letters at the one letter template, whichever of them wrote it. The race
// is narrow, so it is run several times.
TEST_F(DemoCompanyTest, TwoRunsAtOnceBothMakeTheCompanyWholeAndBothFindItsLetter)
{
    QString folder;
    for (int round = 0; round < 20; ++round) {
        folder = path(u"companies%1"_s.arg(round));
        QString failures[2];
        QString letters[2];
        std::thread runs[2];
        for (int i = 0; i < 2; ++i) {
            runs[i] = std::thread([&, i] {
                SettingsStore store{path(u"config%1-%2"_s.arg(round).arg(i))};
                failures[i] = failureOf([&] { createDemoCompany(store, folder, false); });
                letters[i] = store.value(u"Pelmar"_s, u"Params"_s, u"FaxFile"_s, u"<none>"_s);
            });
        }
        for (std::thread& run : runs)
            run.join();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(failures[i], u"<no failure>"_s);
            EXPECT_EQ(letters[i], QDir(folder).filePath(u"letter.docx"_s)) << "round " << round << ", run " << i;
        }
    }
    const DatabaseClient client{QString()};
    const QString company = BuildConnString(u"sqlite:"_s + folder, u"demo"_s, QString(), u"demo"_s);
    EXPECT_GE(client.open(u"SELECT COUNT(*) AS N FROM OCRD"_s, company)->value(u"N"_s).toInt(), 200);
    EXPECT_EQ(QDir(folder).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(DemoCompanyTest, TheSettingsArePointedAtTheDemoCompanyUnlessTheyNameAnotherAndAreNotForced)
{
    const auto setting = [](const SettingsStore& store, const QString& key) {
        return store.value(u"Pelmar"_s, u"Params"_s, key, u"<none>"_s);
    };
    SettingsStore fresh{path(u"fresh"_s)};
    const QString folder = path(u"data/companies"_s);
    EXPECT_TRUE(createDemoCompany(fresh, folder, false).settingsChanged);
    SessionState state;
    LoadConnSettings(fresh, state);
    EXPECT_EQ(state.ConnServer, u"sqlite:"_s + folder);
    EXPECT_EQ(state.ConnDataBase, u"demo"_s);
    const DatabaseClient client{QString()};
    EXPECT_EQ(GetSboVersionLevel(client, companyConnString(state)), 1);
    EXPECT_GE(client.open(u"SELECT COUNT(*) AS N FROM OCRD"_s, companyConnString(state))->value(u"N"_s).toInt(), 200);
    auto companies = client.open(u"SELECT dbName FROM SRGC"_s,
                                 BuildConnString(state.ConnServer, state.ConnUID, state.ConnPWD, u"sbo-common"_s));
    EXPECT_EQ(companies->value(u"dbName"_s).toString(), u"demo"_s);
    const QString letter = folder + u"/letter.docx"_s;
    EXPECT_EQ(setting(fresh, u"FaxFile"_s), letter) << "the letters get a template";
    EXPECT_TRUE(readFile(letter).startsWith("PK\x03\x04")) << "a Word package";
    for (const QString& row : {u"0"_s, u"1"_s, u"2"_s, u"3"_s})
        EXPECT_EQ(setting(fresh, u"UseFaxField"_s + row), u"1"_s) << row.toStdString();
    EXPECT_EQ(setting(fresh, u"UseFaxField4"_s), u"<none>"_s) << "a free row needs its expression";

    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "relative");
    EXPECT_EQ(embeddedCompaniesFolder(), QDir::current().filePath(u"relative/Pelmar/companies"_s))
        << "a server any folder finds";
    qputenv("XDG_DATA_HOME", dataHome);

    SettingsStore typed{path(u"typed"_s)};
    typed.setValue(u"Pelmar"_s, u"Params"_s, u"ConnServer"_s, u"server"_s);
    EXPECT_TRUE(createDemoCompany(typed, folder, false).settingsChanged) << "the logon dialog's defaults, stored";
    typed.setValue(u"Pelmar"_s, u"Params"_s, u"ConnServer"_s, u"sql01"_s);
    typed.setValue(u"Pelmar"_s, u"Params"_s, u"ConnDataBase"_s, u"tarvel02"_s);
    EXPECT_FALSE(createDemoCompany(typed, folder, false).settingsChanged) << "a login with the default database box";

    SettingsStore other{configFolder()};
    const QString elsewhere = path(u"elsewhere"_s);
    const QString own = fileWith(u"own.docx"_s, "mine");
    for (const auto& [key, value] : {std::pair{u"ConnServer"_s, u"sql01"_s},
                                     {u"ConnDataBase"_s, u"SBO_Live"_s},
                                     {u"FaxFile"_s, own},
                                     {u"UseFaxField1"_s, u"0"_s}})
        other.setValue(u"Pelmar"_s, u"Params"_s, key, value);
    const DemoResult kept = createDemoCompany(other, elsewhere, false);
    EXPECT_FALSE(kept.settingsChanged);
    EXPECT_TRUE(kept.message.contains(u"--force"_s));
    EXPECT_EQ(setting(other, u"ConnDataBase"_s), u"SBO_Live"_s);
    EXPECT_TRUE(QFile::exists(elsewhere + u"/demo.sqlite"_s));
    EXPECT_TRUE(createDemoCompany(other, elsewhere, true).settingsChanged);
    EXPECT_EQ(setting(other, u"ConnDataBase"_s), u"demo"_s);
    EXPECT_EQ(setting(other, u"FaxFile"_s), own) << "an existing letter is kept";
    EXPECT_EQ(setting(other, u"UseFaxField1"_s), u"0"_s);
    EXPECT_TRUE(createDemoCompany(other, elsewhere, false).settingsChanged) << "the demo itself may be rebuilt";
}

}  // namespace
}  // namespace pelmar::test
