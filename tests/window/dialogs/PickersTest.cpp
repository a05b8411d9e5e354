/*
 * Tests the main card window's group and property buttons, its card picker dialog and its by-file
 * dialog against a SQLite engine. The messages, files and browser objects record each box, chooser
 * call and opened page, and hand back the answers queued in them. The picker reads its list on
 * another thread, so every check of its rows comes after waitUntilIdle. A ModalCloser callback
 * answers each modal dialog as it opens, which lets the window's modal flows run to the end inside
 * a test. The window, the dialogs and the test all share state, which holds the chosen cards and
 * groups.
 */
#include "options/MailingOptions.h"
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/PickerRows.h"
#include "support/WaitUntil.h"
#include "support/ui/WindowFixture.h"
#include "window/ServerWait.h"
#include "window/dialogs/GroupPickers.h"
#include "window/dialogs/SelectByFileDialog.h"
#include "window/dialogs/SelectCardDialog.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class PickersTest : public MainCardTest {
protected:
    // Builds a company of 60 cards and 20 properties and points the session at it, so the window's
    // own card picker reads 60 rows.
    void SetUp() override
    {
        MainCardTest::SetUp();
        CompanyOptions options;
        options.cards = 60;
        options.properties = 20;
        engine->createCompany(u"pickers"_s, options);
        state.ConnServer = engine->server();
        state.ConnUID = engine->user();
        state.ConnDataBase = u"pickers"_s;
    }

    // The dialogs take the recorders, the settings store and the engine's client together, built
    // fresh on each call.
    Services services() { return Services{messages, browser, files, *store, engine->client()}; }
    // Makes the company "cards" of the cards given (code, name) and a picker filling from it.
    std::unique_ptr<SelectCardDialog> pickerOf(const QList<std::pair<QString, QString>>& cards,
                                               const QString& statement, std::function<void(const QString&)> open)
    {
        // Each (code, name) pair becomes one OCRD insert, kept in the order given.
        QStringList rows;
        for (const auto& [code, name] : cards)
            rows << insertRow(u"OCRD"_s, {{u"CardCode"_s, code}, {u"CardName"_s, name}});
        // The rows go into a separate "cards" database, so the session's 60-card company is
        // untouched.
        engine->createDatabase(u"cards"_s, handMadeCompany(900000, rows));
        auto picker = std::make_unique<SelectCardDialog>(services(), state, std::move(open));
        // FillCardList returns while the read is still running, so callers wait before looking at
        // rows.
        picker->FillCardList(engine->connString(u"cards"_s), statement);
        return picker;
    }

    // Lets the picker's reading or sorting finish, its batches and ending handled.
    static void waitUntilIdle(const SelectCardDialog& picker)
    {
        // In a void helper, ASSERT_TRUE ends only this helper on timeout; the test goes on but is
        // already marked failed.
        ASSERT_TRUE(waitUntil([&] { return !picker.busy(); })) << "the picker is still reading or sorting";
    }

    // Each test gets its own engine, so databases made in one test never reach another.
    std::unique_ptr<Engine> engine = makeSqliteEngine();
};

TEST_F(PickersTest, TheGroupButtonsNeedACardTypeTickTheirCriteriaAndCountTheChoice)
{
    // Index -1 leaves no card type, and without one the group button must not tick its criterion.
    c().cmbCS->setCurrentIndex(-1);
    card->CmdSelectGroup_Click();
    EXPECT_FALSE(c().ChkCatCode->isChecked());

    c().cmbCS->setCurrentIndex(1);
    const auto chosen = [&] { return std::pair{c().LblGroupsChosen->text(), c().LblPropertiesChosen->text()}; };
    QStringList shown;
    // The first showing of each dialog name is rejected. The second ticks rows 0 to 2 in the group
    // dialog, or row 5 in the property dialog, and confirms.
    const ModalCloser closer([&](QDialog& dialog) {
        shown << dialog.objectName();
        if (shown.count(dialog.objectName()) == 1) {
            dialog.reject();
        } else if (auto* groups = qobject_cast<CardGroupDialog*>(&dialog)) {
            for (int row = 0; row < 3; ++row)
                groups->model.setChecked(row, true);
            groups->cmdOK_Click();
        } else if (auto* properties = qobject_cast<QryGroupDialog*>(&dialog)) {
            properties->model.setChecked(5, true);
            properties->cmdOK_Click();
        }
    });
    // Round 0 cancels both dialogs and round 1 confirms them, so the counts come only from round
    // 1.
    for (int round = 0; round < 2; ++round) {
        card->CmdSelectGroup_Click();
        card->cmdQryGroup_Click();
        if (round == 0) {
            EXPECT_TRUE(c().ChkCatCode->isChecked() && c().chkQryGroup->isChecked()) << "ticked even when cancelled";
            EXPECT_EQ(state.GroupCardType, 1);
            EXPECT_EQ(chosen(), (std::pair{QString(), QString()}));
        }
    }
    EXPECT_EQ(shown, (QStringList{u"frmCardGroup"_s, u"frmQryGroup"_s, u"frmCardGroup"_s, u"frmQryGroup"_s}));
    // Three ticked group rows and the single property row give these two labels.
    EXPECT_EQ(chosen(), (std::pair{u"3 קבוצות נבחרו"_s, u"מאפיין אחד נבחר"_s}));
    // Validating the card type clears the groups chosen under it.
    card->cmbCS_Validate();
    EXPECT_EQ(c().LblGroupsChosen->text(), QString()) << "the groups go with the card type";
}

TEST_F(PickersTest, TheCardPickerListsSearchesSortsAndStoresTheCheckedCodesInGridOrder)
{
    QStringList opened;
    const auto made = pickerOf({{u"C003"_s, u"gamma"_s},
                                {u"   "_s, u"no code"_s},
                                {u"C001"_s, u"  Beta  "_s},
                                {u"C002"_s, u""_s},
                                {u"c004"_s, u"alpha"_s},
                                {u"C005"_s, u"אלף"_s}},
                               u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName FROM OCRD ORDER BY CardCode"_s,
                               [&](const QString& code) { opened << code; });
    SelectCardDialog& picker = *made;
    EXPECT_TRUE(picker.busy()) << "the list is read on another thread";
    EXPECT_EQ(picker.windowTitle(), u"בחירת כרטיסים - קורא את רשימת הכרטיסים..."_s);
    waitUntilIdle(picker);
    EXPECT_EQ(picker.windowTitle(), u"בחירת כרטיסים"_s);
    // The whitespace-only code is dropped, and the rest keep the statement's CardCode order, where
    // c004 sorts after C005.
    EXPECT_EQ(keysOf(picker.model.rows()), (QStringList{u"C001"_s, u"C002"_s, u"C003"_s, u"C005"_s, u"c004"_s}));

    // The key search "C00" ticks C001 and the name search "ALP" ticks alpha ignoring case; the
    // current row follows the last find, c004 at row 4.
    picker.txtToItemkey->setText(u"C00"_s);
    picker.cmdFindKey_Click();
    picker.txtToItemName->setText(u"ALP"_s);
    picker.cmdFindByDesc_Click();
    EXPECT_EQ(picker.model.checkedKeys(), (QStringList{u"C001"_s, u"c004"_s}));
    EXPECT_EQ(picker.VSSelectItems->currentIndex().row(), 4);
    picker.openCurrentCard();
    EXPECT_EQ(opened, QStringList{u"c004"_s});
    picker.show();
    QWidget* cells = picker.VSSelectItems->viewport();
    // Row 2 of the grid holds C003 at this point.
    const QRect code = picker.VSSelectItems->visualRect(picker.VSSelectItems->model()->index(2, 0));
    ASSERT_TRUE(picker.VSSelectItems->isRightToLeft()) << "the sign stands at the right of the code";
    // In right-to-left layout the open sign sits at the right edge of the code cell, so left+2
    // lands on the text.
    click(cells, QPoint(code.left() + 2, code.center().y()));
    EXPECT_EQ(opened, QStringList{u"c004"_s}) << "a click on the code itself only selects the row";
    click(cells, QPoint(code.right() - 10, code.center().y()));
    EXPECT_EQ(opened, (QStringList{u"c004"_s, u"C003"_s})) << "a single click on the sign opens the card page";
    // The double click opens the page once more, giving three openings in all, not two more.
    doubleClick(cells, QPoint(code.right() - 10, code.center().y()));
    EXPECT_EQ(opened.size(), 3) << "a double click on the sign opens it once";
    picker.txtToItemName->setText(u"zzz"_s);
    picker.cmdFindByDesc_Click();
    EXPECT_EQ(picker.model.checkedKeys().size(), 2) << "a search that finds nothing changes nothing";
    // The searched text is wrapped in U+2068/U+2069 isolate marks so it reads the right way inside
    // Hebrew text.
    EXPECT_EQ(messages.boxes.last(), notice(u"לא נמצא כרטיס ששמו מתחיל ב-\"\u2068zzz\u2069\"."_s)) << "and says so";
    picker.txtToItemName->clear();
    messages.boxes.clear();
    picker.cmdFindByDesc_Click();
    EXPECT_TRUE(messages.boxes.isEmpty()) << "an empty search does nothing";

    // Showing the marked rows reorders the list off the GUI thread, with the grid disabled until
    // it ends.
    picker.cmdShowMarked_Click();
    EXPECT_FALSE(picker.VSSelectItems->isEnabled()) << "the grid waits for the new order";
    waitUntilIdle(picker);
    EXPECT_TRUE(picker.VSSelectItems->isEnabled());
    // The two marked rows come first, then the rest in code order.
    EXPECT_EQ(keysOf(picker.model.rows()), (QStringList{u"c004"_s, u"C001"_s, u"C002"_s, u"C003"_s, u"C005"_s}));
    picker.cmdShowAll_Click();
    waitUntilIdle(picker);
    // Show all orders the rows by name ignoring case, so alpha comes before Beta, and the empty
    // name of C002 shows as "-" at the top.
    EXPECT_EQ(textsOf(picker.model.rows()), (QStringList{u"-"_s, u"alpha"_s, u"Beta"_s, u"gamma"_s, u"אלף"_s}))
        << "no name shows as \"-\"; names trimmed";
    picker.cmdOK_Click();
    // OK reads the ticks from the grid as it now stands, after show all.
    EXPECT_EQ(state.WantedCrd, (QStringList{u"c004"_s, u"C001"_s})) << "grid order, not the order of checking";

    // Ticking all and then none leaves OK with an empty list, which replaces the cards in force.
    picker.CmdAllItems_Click();
    picker.cmdNoneItems_Click();
    picker.cmdOK_Click();
    EXPECT_TRUE(state.WantedCrd.isEmpty());

    // A list that cannot be read says it is the picker's, for its box may come during a later run;
    // OK then replaces nothing.
    messages.boxes.clear();
    state.WantedCrd = {u"C001"_s};
    // A connection to a database that does not exist makes the read fail on its thread.
    picker.FillCardList(engine->connString(u"missing"_s), u"SELECT OCRD.CardCode, OCRD.CardName FROM OCRD"_s);
    waitUntilIdle(picker);
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"קריאת רשימת הכרטיסים לבחירה נכשלה:\n"_s))
        << messages.boxes[0].text.toStdString();
    // After a failed read OK is disabled, and calling it directly still leaves WantedCrd alone.
    EXPECT_FALSE(picker.findChild<QPushButton*>(u"cmdOK"_s)->isEnabled());
    picker.cmdOK_Click();
    EXPECT_EQ(state.WantedCrd, QStringList{u"C001"_s}) << "the cards in force stay";
}

TEST_F(PickersTest, NoToTheRescanQuestionKeepsThePickerAndItsMarks)
{
    // A closer with no callback lets any dialog opened here close without affecting the flow.
    const ModalCloser closer;
    // Choosing cards by account must untick ChkItems and tick ChkSelectAccount.
    c().ChkItems->setChecked(true);
    card->cmdSelectAccount_Click();
    EXPECT_TRUE(c().ChkSelectAccount->isChecked());
    EXPECT_FALSE(c().ChkItems->isChecked());
    ASSERT_NE(card->cardPicker(), nullptr);
    waitUntilIdle(*card->cardPicker());
    ASSERT_EQ(card->cardPicker()->model.rowCount(), 60);
    card->cardPicker()->model.setChecked(4, true);
    SelectCardDialog* first = card->cardPicker();

    // The answers queue replies to question boxes in order; false stands for No.
    messages.answers = {false};
    card->cmdSelectAccount_Click();
    EXPECT_EQ(messages.boxes.back(), (Box{u"question"_s, u"שימו לב"_s, u"לסרוק מחדש את רשימת הכרטיסים?"_s}));
    EXPECT_EQ(card->cardPicker(), first);
    EXPECT_EQ(card->cardPicker()->model.checkedKeys().size(), 1);

    messages.answers = {true};
    card->cmdSelectAccount_Click();
    waitUntilIdle(*card->cardPicker());
    EXPECT_EQ(card->cardPicker()->model.rowCount(), 60);
    // The mark on row 4 was never confirmed with OK, so the rescanned list starts with no ticks.
    EXPECT_TRUE(card->cardPicker()->model.checkedKeys().isEmpty()) << "a mark never confirmed is not in force";

    card->cardPicker()->model.setChecked(7, true);
    card->cardPicker()->cmdOK_Click();
    const QStringList inForce = state.WantedCrd;
    messages.answers = {true};
    card->cmdSelectAccount_Click();
    waitUntilIdle(*card->cardPicker());
    // After OK, WantedCrd holds row 7's code, and a rescan ticks it again.
    EXPECT_EQ(card->cardPicker()->model.checkedKeys(), inForce) << "a rebuilt list shows the ticks still in force";

    // Forcing a failed read puts the picker in the failed state that the next click must notice.
    card->cardPicker()->FillCardList(u"no such connection"_s, state.CardListSQL);
    waitUntilIdle(*card->cardPicker());
    messages.boxes.clear();
    card->cmdSelectAccount_Click();
    // No rescan question comes after a failed read; the list is simply read again.
    EXPECT_TRUE(messages.boxes.isEmpty()) << "a list that failed is read again, unasked";
    waitUntilIdle(*card->cardPicker());
    EXPECT_EQ(card->cardPicker()->model.rowCount(), 60);
    EXPECT_TRUE(card->cardPicker()->findChild<QPushButton*>(u"cmdOK"_s)->isEnabled());
}

// The card page the picker opens waits for the server with the window taking clicks, as the
// program's own database client does. OK in the picker meanwhile frees the window. The controls
// that would rebuild the picker under its own call, change the session the page reads (logging on
// again, or leaving the card type, clears the chosen groups), or open a dialog over the run then
// do nothing, and the window does not close under the run; once it has ended, each opens its
// dialog again.
TEST_F(PickersTest, WhileACardPageThePickerOpenedWaitsTheSessionsButtonsAndClosingDoNothing)
{
    QStringList shown;
    const ModalCloser closer([&](QDialog& dialog) {
        shown << dialog.windowTitle();
        dialog.reject();
    });
    // The window waiter keeps handling events while the card page waits, which is what lets the
    // timer below fire mid-call.
    database.setWaiter(windowWaiter(state.StopRequested));
    card->cmdSelectAccount_Click();
    SelectCardDialog* picker = card->cardPicker();
    waitUntilIdle(*picker);
    picker->VSSelectItems->setCurrentIndex(picker->model.index(0, 0));
    shown.clear();
    // Two groups are set so that a clear caused by the focus-out or a new logon would show as a
    // size change.
    state.SelCardGroups = {CardGroupSel{}, CardGroupSel{100, true}};
    const QList<QPushButton*> buttons
        = {c().cmdSelectAccount, c().CmdConnect, c().CmdSelectGroup, c().cmdQryGroup, c().cmdSelByFile, c().CmdLabDef};
    bool closed = true;
    bool clickedWhileWaiting = false;
    // The zero timer fires inside openCurrentCard's wait, standing in for the user clicking while
    // the page loads.
    QTimer::singleShot(0, card.get(), [&] {
        clickedWhileWaiting = true;
        picker->cmdOK_Click();
        for (QPushButton* button : buttons)
            button->click();
        // Losing focus would validate the card type and clear the groups if the run let it.
        QFocusEvent movedOn(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(c().cmbCS, &movedOn);
        // mayClose must refuse while the page waits and show the one notice checked below.
        closed = card->mayClose();
    });
    picker->openCurrentCard();
    ASSERT_TRUE(clickedWhileWaiting);
    // None of the six buttons opened a dialog during the wait.
    EXPECT_EQ(shown, QStringList{});
    EXPECT_FALSE(closed);
    EXPECT_EQ(messages.boxes,
              QList{notice(u"הדיוור עדיין רץ. יש לעצור אותו בכפתור \"עצור\" ולסגור את החלון אחרי שייעצר."_s)});
    EXPECT_EQ(card->cardPicker(), picker);
    EXPECT_EQ(state.SelCardGroups.size(), 2) << "the groups chosen for the run are kept";
    EXPECT_EQ(browser.opened.size(), 1) << "the card page was shown";

    // Once the wait has ended, each button opens its dialog, which the closer rejects, one title
    // per button.
    for (QPushButton* button : buttons)
        button->click();
    EXPECT_EQ(shown.size(), buttons.size()) << shown.join(u", "_s).toStdString();
}

using CardFileTest = MainCardTest;

TEST_F(CardFileTest, TheDialogReadsCountsAndCopiesOnOkWithItsOptionsSavedAndCancelKeepsWhatWasReadForALaterOk)
{
    // A fresh dialog starts from the default file name, column 2 and the header-skip box ticked.
    SelectByFileDialog dialog(services(), state);
    EXPECT_EQ(dialog.txtFileName->text(), u"c:\\results.txt"_s);
    EXPECT_EQ(dialog.txtTabNum->text(), u"2"_s);
    EXPECT_TRUE(dialog.ChkIgnoreFirstLine->isChecked());

    // The default path does not exist, so reading reports the fault both in a box and in Msg1.
    dialog.cmdReadFile_Click();
    EXPECT_EQ(messages.boxes.last(), fault(u"הקובץ אינו נמצא"_s));
    EXPECT_EQ(dialog.Msg1->text(), u"הקובץ אינו נמצא. נא לבדוק שוב.."_s);

    // A header line plus ten tab-separated rows with the code in the second column; skipping the
    // first line leaves 10 cards.
    QByteArray ten = "name\tcode\r\n";
    for (int i = 0; i < 10; ++i)
        ten += "n\tC" + QByteArray::number(i) + "\r\n";
    files.answers = {fileWith(u"cards.txt"_s, ten)};
    // The chooser returns the next queued answer and is given the text-file filter checked below.
    dialog.CmdDir_Click();
    EXPECT_EQ(files.calls.last().filter, u"Excel Text Files (*.txt)|*.txt|All Files (*.*)|*.*"_s);
    dialog.cmdReadFile_Click();
    EXPECT_EQ(dialog.Msg1->text(), u"קריאת הקובץ הסתיימה בהצלחה. נמצאו 10 כרטיסים"_s);
    EXPECT_EQ(messages.boxes.last(), notice(u"קריאת הקובץ הסתיימה בהצלחה"_s));

    // A column of "x" fails before any line is read, leaving FileCrd empty.
    dialog.txtTabNum->setText(u"x"_s);
    dialog.cmdReadFile_Click();
    EXPECT_EQ(dialog.Msg1->text(), u"תקלה בקריאת הקובץ"_s);
    EXPECT_TRUE(dialog.FileCrd().isEmpty()) << "a column that is no number fails before any line is read";
    dialog.txtTabNum->setText(u"2"_s);
    dialog.cmdReadFile_Click();
    // OK copies the read codes into WantedCrd in file order and saves the file name under
    // ImportFile.
    dialog.cmdOK_Click();
    EXPECT_EQ(state.WantedCrdCount(), 10);
    EXPECT_EQ(state.WantedCrd.first(), u"C0"_s);
    EXPECT_EQ(store->value(kApp, u"ImportFile"_s, u"FileName"_s, {}), path(u"cards.txt"_s));

    // An empty answer means the chooser was cancelled.
    files.answers = {QString()};
    dialog.CmdDir_Click();
    EXPECT_TRUE(dialog.txtFileName->text().isEmpty()) << "cancelling the chooser empties the box";

    // In the window's own dialog, over the stored file, Cancel keeps what was read for a later OK.
    state.WantedCrd.clear();
    // The first showing reads the stored file and closes; the second confirms without reading,
    // relying on what the first kept.
    int round = 0;
    const ModalCloser closer([&](QDialog& shown) {
        auto& byFile = static_cast<SelectByFileDialog&>(shown);
        if (round++ == 0) {
            byFile.cmdReadFile_Click();
            byFile.cmdClose_Click();
        } else {
            byFile.cmdOK_Click();
        }
    });
    card->cmdSelByFile_Click();
    EXPECT_TRUE(state.WantedCrd.isEmpty());
    // The account criterion is ticked even though the first showing was closed without OK.
    EXPECT_TRUE(c().ChkSelectAccount->isChecked());
    card->cmdSelByFile_Click();
    EXPECT_EQ(state.WantedCrdCount(), 10);
}

}  // namespace
}  // namespace pelmar::test
