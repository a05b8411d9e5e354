#include "db/ConnString.h"
#include "db/DatabaseClient.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteCompanyWriter.h"
#include "settings/SettingsStore.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"
#include "support/QtPrinting.h"
#include "support/SmallDisk.h"

#include <QDir>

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

}  // namespace
}  // namespace pelmar::test
