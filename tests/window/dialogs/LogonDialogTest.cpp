/*
 * Runs the logon dialog against both engines through a parameterized fixture. SetUp fills the
 * state with the engine's connection and a hand-typed company name, then builds the dialog over
 * the engine's client. The tests cover refreshing the company list, checking a semicolon-separated
 * list of names in order, and how OK and Cancel write the state and the store, including when the
 * settings file cannot be read.
 */
#include "support/Engines.h"
#include "support/ui/WindowFixture.h"
#include "window/dialogs/LogonDialog.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class LogonDialogTest : public MainCardTest, public ::testing::WithParamInterface<EngineFactory> {
protected:
    void SetUp() override
    {
        MainCardTest::SetUp();
        // GetParam yields the factory, and calling it makes the engine.
        engine = GetParam()();
        state.ConnServer = engine->server();
        state.ConnUID = engine->user();
        state.ConnPWD = engine->password();
        state.ConnDataBase = u"typed by hand"_s;
        dialog = std::make_unique<LogonDialog>(Services{messages, browser, files, *store, engine->client()}, state);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<LogonDialog> dialog;
};

TEST_P(LogonDialogTest,
       TheCompanyListIsAscendingAndKeepsTheTypedNameTheCheckStopsAtTheFirstFailureAndABadServerIsReported)
{
    dialog->txtConnUID->setText(u"nobody"_s);
    dialog->txtConnServer->setText(engine->server() + u"-missing"_s);
    // A wrong user and server give an empty list and one fault box.
    dialog->cmdRefresh_Click();
    EXPECT_EQ(dialog->cmbDataBase->count(), 0);
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes.takeFirst().title, u"תקלה"_s);

    // Created out of order. The refreshed list is ascending with the first entry selected, but the
    // typed name stays until an entry is clicked.
    engine->createCommon({{u"SBO_Zeta"_s, u"Z"_s}, {u"SBO_Alpha"_s, u"A"_s}, {u"SBO_Mid"_s, u"M"_s}});
    dialog->txtConnUID->setText(engine->user());
    dialog->txtConnServer->setText(engine->server());
    dialog->cmdRefresh_Click();
    ASSERT_EQ(dialog->cmbDataBase->count(), 3);
    EXPECT_EQ(dialog->cmbDataBase->itemText(0), u"SBO_Alpha"_s);
    EXPECT_EQ(dialog->cmbDataBase->itemText(2), u"SBO_Zeta"_s);
    EXPECT_EQ(dialog->cmbDataBase->currentIndex(), 0);
    EXPECT_EQ(dialog->txtConnDatabase->text(), u"typed by hand"_s);
    dialog->cmbDataBase_Click(1);
    EXPECT_EQ(dialog->txtConnDatabase->text(), u"SBO_Mid"_s);
    EXPECT_TRUE(messages.boxes.isEmpty());

    // The check tries each name in order and stops at the first failure.
    engine->createDatabase(u"good1"_s, {u"CREATE TABLE OCRD (CardCode VARCHAR(15))"_s});
    engine->createDatabase(u"good2"_s, {u"CREATE TABLE OCRD (CardCode VARCHAR(15))"_s});
    // Blanks a paste brings around the server, the user or a name are not part of them.
    dialog->txtConnServer->setText(engine->server() + u' ');
    dialog->txtConnUID->setText(u' ' + engine->user());
    dialog->txtConnDatabase->setText(u" good1; good2 "_s);
    dialog->CmdCheck_Click();
    EXPECT_EQ(dialog->LblMsg->text(), u"הבדיקה הסתיימה בהצלחה"_s);
    EXPECT_TRUE(messages.boxes.isEmpty());

    // missing1 fails first, and the single critical box names it.
    dialog->txtConnDatabase->setText(u"missing1;good1;missing2"_s);
    dialog->CmdCheck_Click();
    EXPECT_EQ(dialog->LblMsg->text(), u"הבדיקה לא הסתיימה בהצלחה"_s);
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].kind, u"critical"_s);
    EXPECT_TRUE(messages.boxes[0].text.contains(u"missing1"_s)) << messages.boxes[0];
}

TEST_P(LogonDialogTest, OkStoresTheBoxesWithoutOuterBlanksButThePasswordAsItIsAndCancelStoresNothing)
{
    dialog->txtConnServer->setText(u" srv2 "_s);
    dialog->txtConnPWD->setText(u"plain; text "_s);
    // Cancel leaves both the state and the store untouched.
    dialog->cmdCancel_Click();
    EXPECT_EQ(state.ConnServer, engine->server());
    EXPECT_FALSE(store->contains(kApp, kParams, u"ConnServer"_s));

    // OK trims the server but keeps the password exactly as typed, blanks included.
    dialog->cmdOK_Click();
    EXPECT_EQ(state.ConnServer, u"srv2"_s);
    EXPECT_EQ(state.ConnPWD, u"plain; text "_s);
    EXPECT_EQ(stored(u"ConnPWD"_s), u"plain; text "_s);
    EXPECT_EQ(stored(u"ConnDataBase"_s), u"typed by hand"_s);
    EXPECT_EQ(stored(u"ConnServer"_s), u"srv2"_s) << "the window reads it back";

    // A login the settings cannot take is said to be unsaved, and the dialog keeps it.
    QDir().mkpath(configFolder() + u"/Pelmar"_s);
    // A section header without its closing bracket makes the file unreadable. OK then reports a
    // fault, the dialog stays open, and the state keeps srv2.
    writeFile(store->filePath(u"Pelmar"_s), "[Params\nConnServer=srv2\n");
    dialog->show();
    dialog->txtConnServer->setText(u"srv3"_s);
    messages.boxes.clear();
    dialog->cmdOK_Click();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].title, u"תקלה"_s);
    EXPECT_TRUE(messages.boxes[0].text.contains(u"פגום"_s)) << messages.boxes[0];
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(state.ConnServer, u"srv2"_s);
}

// Each test runs once per engine factory, and engineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, LogonDialogTest, ::testing::Values(&makeSqliteEngine, &makePostgresEngine),
                         engineName);

}  // namespace
}  // namespace pelmar::test
