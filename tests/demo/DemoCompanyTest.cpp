#include "common/SessionState.h"
#include "db/ConnString.h"
#include "db/Connection.h"
#include "db/DatabaseClient.h"
#include "demo/DemoCompany.h"
#include "settings/SettingsStore.h"
#include "support/Isolated.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class DemoCompanyTest : public Isolated {
protected:
    QString setting(const QString& key) { return store.value(u"Pelmar"_s, u"Params"_s, key, u"<none>"_s); }
    SettingsStore store{path(u"config/Pelmar"_s)};
    QString folder = path(u"data/companies"_s);
};

TEST_F(DemoCompanyTest, AFreshInstallationIsPointedAtTheDemoCompany)
{
    const DemoResult result = createDemoCompany(store, folder, false);
    EXPECT_TRUE(result.settingsChanged);
    EXPECT_EQ(setting(u"ConnServer"_s), u"sqlite:"_s + folder);
    EXPECT_EQ(setting(u"ConnDataBase"_s), u"demo"_s);

    SessionState state;
    LoadConnSettings(store, state);
    const DatabaseClient client{QString()};
    EXPECT_EQ(GetSboVersionLevel(client, companyConnString(state)), 1);
    auto cards = client.open(u"SELECT COUNT(*) AS N FROM OCRD"_s, companyConnString(state));
    EXPECT_GE(cards->value(u"N"_s).toInt(), 200);
    auto companies = client.open(u"SELECT dbName FROM SRGC"_s,
                                 BuildConnString(state.ConnServer, state.ConnUID, state.ConnPWD, u"sbo-common"_s));
    EXPECT_EQ(companies->value(u"dbName"_s).toString(), u"demo"_s);
}

TEST_F(DemoCompanyTest, SettingsOfAnotherCompanyAreLeftAloneUnlessForced)
{
    store.setValue(u"Pelmar"_s, u"Params"_s, u"ConnServer"_s, u"sql01"_s);
    store.setValue(u"Pelmar"_s, u"Params"_s, u"ConnDataBase"_s, u"SBO_Live"_s);
    const DemoResult kept = createDemoCompany(store, folder, false);
    EXPECT_FALSE(kept.settingsChanged);
    EXPECT_TRUE(kept.message.contains(u"--force"_s));
    EXPECT_EQ(setting(u"ConnDataBase"_s), u"SBO_Live"_s);
    EXPECT_TRUE(QFile::exists(folder + u"/demo.sqlite"_s));

    EXPECT_TRUE(createDemoCompany(store, folder, true).settingsChanged);
    EXPECT_EQ(setting(u"ConnDataBase"_s), u"demo"_s);
    EXPECT_TRUE(createDemoCompany(store, folder, false).settingsChanged) << "the demo itself may be rebuilt";
}

TEST_F(DemoCompanyTest, TheLettersGetATemplateWhenTheirsIsNotThereAndKeepAnExistingOne)
{
    createDemoCompany(store, folder, false);
    const QString letter = folder + u"/letter.docx"_s;
    EXPECT_EQ(setting(u"FaxFile"_s), letter);
    EXPECT_TRUE(readFile(letter).startsWith("PK\x03\x04")) << "a Word package";
    for (const QString& row : {u"0"_s, u"1"_s, u"2"_s, u"3"_s})
        EXPECT_EQ(setting(u"UseFaxField"_s + row), u"1"_s) << row.toStdString();
    EXPECT_EQ(setting(u"UseFaxField4"_s), u"<none>"_s) << "a free row needs its expression";

    const QString own = fileWith(u"own.docx"_s, "mine");
    store.setValue(u"Pelmar"_s, u"Params"_s, u"FaxFile"_s, own);
    store.setValue(u"Pelmar"_s, u"Params"_s, u"UseFaxField1"_s, u"0"_s);
    createDemoCompany(store, folder, false);
    EXPECT_EQ(setting(u"FaxFile"_s), own);
    EXPECT_EQ(setting(u"UseFaxField1"_s), u"0"_s);
}

}  // namespace
}  // namespace pelmar::test
