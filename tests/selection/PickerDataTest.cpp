/*
 * Tests reading card codes from a tab-separated file and the check-list model behind the pickers.
 * readCardFile takes bytes, a 1-based column and a header flag and returns one code per line,
 * decoding UTF-8, UTF-16 or windows-1255 and honoring quoted cells that hold line breaks. Files
 * with no usable codes are refused with a message matched to the fault, and cardFileColumn
 * validates the typed column. CheckListModel is fed CheckRows and checked for sort order, check
 * handling, change signals and how values are displayed.
 */
#include "common/UserText.h"
#include "selection/CheckListModel.h"
#include "selection/PickerData.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"
#include "support/PickerRows.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using CardFileTest = Isolated;

TEST_F(CardFileTest, FieldsAreCutAtTabsWithTheFallbacksOfShortLines)
{
    // Lines of three, two, one and three fields, and a duplicate C001, all read with the same
    // column.
    const QByteArray tabs = "header\tcode\r\nA\tC001\tx\r\nB\tC002\r\nC001\r\n\tC003\t\r\nD\tC001\r\n";
    // The bytes, the column, whether the first line is a header, the codes read ("|" between).
    const struct {
        QByteArray bytes;
        int column;
        bool header;
        QString codes;
        const char* why;
    } cases[] = {
        {tabs, 2, true, u"C001|C002|C001|C003|C001"_s, "the last field of a line, a line without tabs, duplicates"},
        {tabs, 1, false, u"header|A|B|C001||D"_s, "the first column, the header kept"},
        {"A\tB\r\nX\tY\tZ\r\n", 3, false, u"A|Z"_s, "column 3 on a line with one tab: the first field"},
        {"A\tB\r\nX\tY\tZ\r\n", 30002, false, u"B|Y"_s, "a column far past the tabs: the fields counted round"},
        {"\xEF\xBB\xBF\xD7\xA7\xD7\x95\xD7\x93\r\n\xD7\x90\x31\r\n", 1, true, u"א1"_s, "UTF-8 with its mark"},
        {"\xEF\xBB\xBFh\r\nC1\r\n\xEF\xBB\xBF\x43\x32\r\n", 1, true, u"C1|C2"_s, "two such files joined (copy a+b)"},
        {"h\rC1\rC2", 1, true, u"C1|C2"_s, "carriage returns alone"},
        {"h\nC1\nC2\n", 1, true, u"C1|C2"_s, "line feeds alone"},
        // A line break typed within a cell is written in a quoted cell, in sheets of either line end.
        {"Name\tAddress\tCode\r\nAcme\t\"Herzl 1\nHaifa\"\tC001\r\nBeta\tYafo 2\tC002\r\n", 3, true, u"C001|C002"_s,
         "a cell holding LF in a sheet whose lines end in CR LF"},
        {"Name\tCode\nA\tC1\n\"x\r\ny \"\"q\"\"\r\nz\"\tC2\nC\tC3\n", 2, true, u"C1|C2|C3"_s,
         "a first cell holding CR LF and doubled quotes in a sheet whose lines end in LF"},
        {"Name\tCode\r\nA\tC1\r\nB\"b\tC2\nC\tC3\rD\tC4\n", 2, true, u"C1|C2|C3|C4"_s,
         "line ends mixed; a quote within a cell opens nothing"},
        {"h\n\"C1\nC2\n", 1, true, u"\"C1|C2"_s, "a quote that never closes: every line end counts"},
        {"Code\tName\r\nC001\t\"אלון\r\nC002\tכהן בע\"מ\r\nC003\t\"\r\nC004\t\"\r\n", 1, true, u"C001|C002|C003|C004"_s,
         "a quote at a cell's start that closes no cell: a name's, a ditto mark"},
        {"Name\r\n\"אלון\r\nכהן בע\"מ\r\n", 1, true, u"\"אלון|כהן בע\"מ"_s,
         "a quote that closes no cell, no tab between"},
        {QByteArray("\xFE\xFF\x05\xD0\x00\x31\x00\r\x00\n", 10), 1, false, u"א1"_s, "UTF-16 big-endian by its mark"},
        {QByteArray("\xFF\xFE\x43\0\x31\0\t\0\x00\xDC\r\0\n\0\x43\0\x32\0", 18), 1, false, u"C1|C2"_s,
         "a broken UTF-16 file (a lone surrogate) is still cut into its lines"},
        {"\xf7\xe5\xe3\r\n\xe0\x31\r\n", 1, true, u"א1"_s, "windows-1255"},
        {"code,name\r\nC001,Acme\r\n", 1, true, u"C001,Acme"_s, "no tabs: the first column is the whole line"},
    };
    // The column wraps round the fields a line has: column c of n fields picks field ((c − 1) mod
    // n) + 1. So column 3 of "A\tB" is A, and 30002 of "X\tY\tZ" is Y.
    for (const auto& c : cases)
        EXPECT_EQ(readCardFile(fileWith(u"cards.txt"_s, c.bytes), c.column, c.header), c.codes.split(u'|')) << c.why;
    // A file without codes in the column is refused, by what is wrong with it.
    const std::tuple<QByteArray, int, bool, QString> refused[] = {
        {"\r\n\t\r\n", 1, true, u"בקובץ %1 אין אף קוד כרטיס בעמודה 1. יש לבחור קובץ אחר או עמודה אחרת."_s},
        {"code\tname\r\n", 2, true,
         u"בקובץ %1 אין שורות מלבד השורה הראשונה. יש לבחור קובץ אחר, או לבטל את הסימון \"להתעלם מהשורה "
         "הראשונה בקובץ\"."_s},
        {"", 2, true, u"הקובץ %1 ריק. יש לבחור קובץ אחר."_s},
        {"", 2, false, u"הקובץ %1 ריק. יש לבחור קובץ אחר."_s},
        {"code,name\r\nC001,Acme\r\n", 2, true,
         u"בקובץ %1 אין תווי טאב, ולכן אין בו עמודה 2. יש לשמור אותו כטקסט מופרד בטאבים, או לבחור את עמודה 1."_s},
    };
    // Each refused file is written afresh so that the message names its path.
    for (const auto& [bytes, column, header, message] : refused) {
        const QString file = fileWith(u"cards.txt"_s, bytes);
        // The structured bindings are captured through named copies to use them inside the lambda.
        EXPECT_EQ(failureOf([&, column = column, header = header] { readCardFile(file, column, header); }),
                  message.arg(isolated(file)));
    }
    // Blanks around the digits are allowed; 1 to 32767 is the accepted range, and 32768 is refused
    // like 0 or −1.
    EXPECT_EQ(cardFileColumn(u" 1 "_s), 1);
    EXPECT_EQ(cardFileColumn(u"32767"_s), 32767);
    for (const QString& column : {u"two"_s, u"0"_s, u"32768"_s, u"-1"_s})
        EXPECT_EQ(failureOf([&] { cardFileColumn(column); }),
                  u"מספר העמודה \"%1\" אינו תקין: יש לכתוב מספר שלם מ-1 ומעלה."_s.arg(isolated(column)));
}

// Numbers first by value; texts by their case-folded units, whatever their script: ASCII capitals,
// letters with a case elsewhere (É, and Armenian, just below Hebrew), Hebrew, which has none.
TEST(CheckListModel, EqualTextsKeepTheirOrderAndOnlyWholeNumbersSortByValue)
{
    // Numbers, texts differing only in case, accented Latin, Armenian and Hebrew are mixed, in an
    // order that tests stability.
    const QStringList names
        = {u"abcdX"_s, u" 7"_s,    u"nan"_s,   u"ABCD"_s,  u"émile"_s, u"abcd"_s, u"100"_s, u"7a"_s, u"աբ"_s,
           u"-2"_s,    u"abcdx"_s, u"Émile"_s, u"ABCDx"_s, u"Zeta"_s,  u"3.5"_s,  u"20"_s,  u"Աբ"_s, u"אבג"_s};
    CheckRows rows;
    for (const QString& name : names)
        rows.append(name, name);
    // A model with a single text column, sorted on that column.
    CheckListModel model({u"name"_s}, {CheckListModel::kTextColumn});
    model.setRows(rows);
    model.sortByText();
    // Equal case-folded texts keep their row order: ABCD (row 3) precedes abcd (row 5), and abcdX,
    // abcdx, ABCDx follow rows 0, 10, 12.
    EXPECT_EQ(
        keysOf(model.rows()),
        (QStringList{u"-2"_s, u"3.5"_s, u" 7"_s, u"20"_s, u"100"_s, u"7a"_s, u"ABCD"_s, u"abcd"_s, u"abcdX"_s,
                     u"abcdx"_s, u"ABCDx"_s, u"nan"_s, u"Zeta"_s, u"émile"_s, u"Émile"_s, u"աբ"_s, u"Աբ"_s, u"אבג"_s}))
        << "past the first four letters, and among texts equal but for case, in the rows' order; \"nan\" is a name";
}

TEST(CheckListModel, ChecksAreSetInvertedAndSearchedAsTheGridShowsThem)
{
    // A picker's list: the check box in the first column, key, name.
    CheckListModel model({u"v"_s, u"code"_s, u"name"_s},
                         {CheckListModel::kCheckColumn, CheckListModel::kKeyColumn, CheckListModel::kTextColumn});
    CheckRows rows;
    for (const QString& key : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
        rows.append(key, key.toUpper());
    model.setRows(rows);
    // Each dataChanged range is recorded to check which cells each change repaints.
    QList<std::pair<QModelIndex, QModelIndex>> changed;
    QObject::connect(&model, &CheckListModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        changed.append({from, to});
    });
    // Checking succeeds only in the check column.
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole)) << "a text is not a check box";
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_TRUE(model.flags(model.index(1, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(1, 2)) & Qt::ItemIsUserCheckable);
    // Only b was checked, so inverting leaves a, c and d.
    model.invertChecks();
    EXPECT_EQ(model.checkedKeys(), (QStringList{u"a"_s, u"c"_s, u"d"_s}));
    model.setAllChecked(false);
    EXPECT_TRUE(model.checkedKeys().isEmpty());
    // One signal each from setData, invertChecks and setAllChecked; the first covers a single cell
    // and the last the whole grid.
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[0], std::make_pair(model.index(1, 0), model.index(1, 0)));
    EXPECT_EQ(changed[2], std::make_pair(model.index(0, 0), model.index(3, 2))) << "every row and column is shown anew";

    // Fresh rows with characters that markup would escape, and a number that could reorder in
    // right-to-left text.
    rows = CheckRows();
    rows.append(u"+972-4-8123456", u"O'Brien & Sons <Ltd>");
    model.setRows(rows);
    // U+2068 and U+2069 are the Unicode first-strong isolate and pop-directional isolate marks.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), u"\u2068+972-4-8123456\u2069"_s)
        << "a value shows in its own direction, isolated from the grid's";
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), u"\u2068O'Brien & Sons <Ltd>\u2069"_s);
    EXPECT_EQ(model.rows().text(0), u"O'Brien & Sons <Ltd>"_s) << "and is kept as stored";
}

}  // namespace
}  // namespace pelmar::test
