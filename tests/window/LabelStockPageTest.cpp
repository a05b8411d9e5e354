/*
 * Tests the label-stock list on the labels page. The list holds a leading none entry plus one
 * entry per installed label product, with each product's name as item data. Activating an entry
 * copies the product's rows and columns into the layout boxes and its name into the card's
 * options. A stored product is selected on initialising and kept even when it is not installed,
 * and CmdDef_Click saves it back. The PDF button asks a question and, on yes, writes a sheet to a
 * temporary file and opens it.
 */
#include "labelstock/LabelStock.h"
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/ui/WindowFixture.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

class LabelStockPage : public MainCardTest {
protected:
    QComboBox* stock() const { return control<QComboBox>(u"cmbLabelStock"_s); }

    // Chooses the entry as the user does: the list's activation.
    void choose(const QString& name)
    {
        // Entries are found by the product name held as item data; an empty string finds the none
        // entry.
        const int index = stock()->findData(name);
        ASSERT_GE(index, 0) << name.toStdString();
        stock()->setCurrentIndex(index);
        // The card's reaction is tested through activated, which setCurrentIndex does not emit, so
        // it is emitted by hand.
        emit stock()->activated(index);
    }
};

TEST_F(LabelStockPage, ChoosingAProductFillsTheRowsAndColumnsAndKeepsItsName)
{
    card->UserControl_Initialize();
    // One entry per installed product, plus the none entry at index 0.
    ASSERT_EQ(stock()->count(), installedLabelProducts().size() + 1);
    EXPECT_EQ(stock()->itemText(0), u"(ללא)"_s);
    const int avery = stock()->findData(u"Avery L7160"_s);
    EXPECT_EQ(stock()->itemText(avery), u"Avery L7160 — 64×38.1 \u2067מ\"מ, 21 בדף\u2069"_s);
    EXPECT_EQ(stock()->completer()->filterMode(), Qt::MatchContains) << "found by any part of its entry";

    choose(u"Avery 5160"_s);
    EXPECT_EQ(control<QLineEdit>(u"txtRows"_s)->text(), u"10"_s);
    EXPECT_EQ(control<QLineEdit>(u"txtCols"_s)->text(), u"3"_s);
    EXPECT_EQ(card->options().labelStock, u"Avery 5160"_s);
    EXPECT_EQ(card->options().rows, u"10"_s);

    // Choosing none after rows was edited must clear only the product name and leave rows at 4.
    control<QLineEdit>(u"txtRows"_s)->setText(u"4"_s);
    choose(QString());
    EXPECT_EQ(card->options().labelStock, QString());
    EXPECT_EQ(card->options().rows, u"4"_s) << "none leaves the layout as it is";
}

TEST_F(LabelStockPage, TheStoredProductIsShownAndOneNoLongerInstalledIsKept)
{
    store->setValue(u"Pelmar"_s, u"Params"_s, u"LabelStock"_s, u"Avery L7160"_s);
    card->UserControl_Initialize();
    EXPECT_EQ(stock()->currentData().toString(), u"Avery L7160"_s);

    // A name with no installed product still shows as the current text and stays in the options,
    // so saving does not lose it.
    store->setValue(u"Pelmar"_s, u"Params"_s, u"LabelStock"_s, u"Nobody X1"_s);
    card->UserControl_Initialize();
    EXPECT_EQ(stock()->currentText(), u"Nobody X1"_s);
    EXPECT_EQ(card->options().labelStock, u"Nobody X1"_s);
    card->CmdDef_Click();
    EXPECT_EQ(store->value(u"Pelmar"_s, u"Params"_s, u"LabelStock"_s, {}), u"Nobody X1"_s) << "saved back as it was";
}

TEST_F(LabelStockPage, ThePdfButtonAsksThenDrawsTheSheetAndShowsIt)
{
    std::unique_ptr<Engine> engine = makeSqliteEngine();
    engine->createDatabase(
        u"pdf"_s,
        handMadeCompany(
            900000,
            {insertRow(u"OCRD"_s, {{u"CardCode"_s, u"P1"_s}, {u"CardName"_s, u"פלמר"_s}, {u"CardType"_s, u"C"_s}})}));
    // The connection and UseTitle1 are stored before the card is rebuilt and initialised, so the
    // new card starts with them.
    for (const auto& [key, value] :
         {std::pair{u"ConnServer"_s, engine->server()}, std::pair{u"ConnUID"_s, engine->user()},
          std::pair{u"ConnDataBase"_s, u"pdf"_s}, std::pair{u"UseTitle1"_s, u"1"_s}})
        store->setValue(u"Pelmar"_s, u"Params"_s, key, value);
    card = makeCard();
    card->UserControl_Initialize();
    choose(u"Avery L7160"_s);

    // The first press is answered No, giving only the question box and nothing opened; the second
    // is answered Yes, which writes pelmar1.pdf in the temporary folder and opens it, and the file
    // must start with the PDF header.
    messages.answers = {false};
    control<QPushButton>(u"CmdLabPdf"_s)->click();
    EXPECT_EQ(messages.boxes.value(0), (Box{u"question"_s, u"שאלה חשובה"_s, u"להתחיל בהכנת גיליון המדבקות ב-PDF?"_s}));
    EXPECT_TRUE(browser.opened.isEmpty());

    messages.answers = {true};
    control<QPushButton>(u"CmdLabPdf"_s)->click();
    ASSERT_EQ(browser.opened, QStringList{tempPath(u"pelmar1.pdf"_s)}) << messages.boxes.value(1);
    EXPECT_TRUE(readFile(tempPath(u"pelmar1.pdf"_s)).startsWith("%PDF-"));
}

}  // namespace
}  // namespace pelmar::test
