/*
 * Tests what UserControl_Initialize and the connect button do with the stored settings, using a
 * SQLite engine per test. pointAt writes one company's connection parameters into the store, and
 * the next initialisation either fills the sales-employee list from that company or reports that
 * it cannot be opened. agents reads the list back as shown-name=data pairs.
 */
#include "log/RunLog.h"
#include "support/Engines.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/WindowFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class Initialisation : public MainCardTest {
protected:
    void pointAt(const QString& company)
    {
        for (const auto& [key, value] :
             {std::pair{u"ConnServer"_s, engine->server()}, std::pair{u"ConnUID"_s, engine->user()},
              std::pair{u"ConnPWD"_s, engine->password()}, std::pair{u"ConnDataBase"_s, company}})
            store->setValue(u"Pelmar"_s, u"Params"_s, key, value);
    }

    QStringList agents() const
    {
        QStringList names;
        for (int i = 0; i < c().CmbAgent->count(); ++i) {
            const QString shown = c().CmbAgent->itemText(i);
            // Each entry is wrapped in a first-strong isolate and a pop directional isolate; one
            // mark is stripped from each end before the name is paired with its item data.
            EXPECT_TRUE(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069)))
                << "each name shows in its own direction";
            names << shown.mid(1, shown.size() - 2) + u'=' + c().CmbAgent->itemData(i).toString();
        }
        return names;
    }

    std::unique_ptr<Engine> engine = makeSqliteEngine();
};

TEST_F(Initialisation, AConfiguredCompanyFillsTheSalesEmployees)
{
    engine->createCompany(u"SBO_Test"_s, CompanyOptions{});
    pointAt(u"SBO_Test"_s);
    card->UserControl_Initialize();
    // The first entry is the no-employee choice with data -1, followed by the company's employees
    // in the order the list is filled.
    EXPECT_EQ(agents(),
              (QStringList{u"-ללא איש מכירות-=-1"_s, u"דנה לוי=1"_s, u"יוסי כהן=2"_s, u"Mark Smith=3"_s,
                           u"רונית אברהם=5"_s, u"O'Neil & <Partners>=7"_s}));
    EXPECT_EQ(c().CmbAgent->currentIndex(), 0) << "the stored agent index 0 is loaded after the list is filled";
}

TEST_F(Initialisation, ACompanyThatCannotBeOpenedIsSaidAtStartUpAndAnUnconfiguredOneIsNotTried)
{
    // With nothing stored, no connection is tried and no box appears; only after pointAt names a
    // missing company does the next initialisation report one failure.
    card->UserControl_Initialize();
    EXPECT_TRUE(messages.boxes.isEmpty()) << "the unconfigured company is not tried";
    pointAt(u"missing"_s);
    card->UserControl_Initialize();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].title, u"תקלה"_s);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"לא ניתן להתחבר למסד הנתונים \"\u2068missing\u2069\""_s))
        << messages.boxes[0];
}

TEST_F(Initialisation, ClosingTheLogonDialogReloadsTheStoredSettingsAndEmptiesTheLog)
{
    card->UserControl_Initialize();
    // Rows and the run log are changed before connecting, so the test can see that closing the
    // dialog resets rows to 8 and deletes the log file.
    control<QLineEdit>(u"txtRows"_s)->setText(u"99"_s);
    WriteLog(u"SELECT 1"_s, u"t"_s);
    QString seenTitle;
    const ModalCloser closer([&](QDialog& dialog) {
        seenTitle = dialog.windowTitle();
        // Rejecting stands for the user closing the logon dialog without connecting.
        dialog.reject();
    });
    card->CmdConnect_Click();
    EXPECT_EQ(seenTitle, u"Connect to SAP Business One"_s);
    EXPECT_EQ(control<QLineEdit>(u"txtRows"_s)->text(), u"8"_s);
    EXPECT_FALSE(QFile::exists(runLogPath()));
}

}  // namespace
}  // namespace pelmar::test
