#include "common/Failure.h"
#include "common/Windows1255.h"
#include "outputs/LabelComposer.h"
#include "outputs/LabelSheet.h"
#include "outputs/LabelStyles.h"
#include "outputs/Runs.h"
#include "support/FailureOf.h"
#include "support/LabelCompany.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class LabelSheet : public LabelCompanyTest {
protected:
    void SetUp() override
    {
        LabelCompanyTest::SetUp();
        SetGetLabelDefs(2, *store, state.LabelDefs);
        options.rows = u"3"_s;
        options.cols = u"2"_s;
        lines({0, 1, 2, 3, 4, 5, 6});
    }

    QString sheet()
    {
        const QString path = tempPath(u"sheet.htm"_s);
        RunContext run = context();
        CreateLabFile(path, run);
        const QByteArray bytes = readFile(path);
        EXPECT_FALSE(bytes.contains("\n") && bytes.count("\r\n") != bytes.count("\n")) << "every line ends with CR LF";
        return fromWindows1255(bytes);
    }

    // The content of each cell, its lines joined by "|"; "-" for a blank cell.
    static QStringList cells(const QString& sheet)
    {
        QStringList found;
        static const QRegularExpression cell(u"     <table class=TBL1>\r\n(.*?)     </table>\r\n"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
        for (auto it = cell.globalMatch(sheet); it.hasNext();) {
            QString content = it.next().captured(1).trimmed();
            content.replace(u"\r\n"_s, u"|"_s);
            content.replace(QRegularExpression(u"\\s*<tr(?: class=L(?:E)?\\d+)?><td>"_s), QString());
            content.replace(u"</td></tr>"_s, QString());
            found << (content == u"&nbsp;"_s ? u"-"_s : content);
        }
        return found;
    }
};

// The head of a sheet up to its line styles, for cells of the given height and width.
QString headOf(const QString& height, const QString& width)
{
    return u"<HTML>\r\n<HEAD>\r\n<TITLE>טרבל מערכות מידע מציגה</TITLE>\r\n"
           "<meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>\r\n<style>\r\n"
           " TR {vertical-align: middle; text-align: right}\r\n TD {vertical-align: middle}\r\n"
           " .TDL {; height: %1%; width: %2%; vertical-align: middle; text-align: center}\r\n"
           " .TBL1 {padding: 1; border-spacing: 0; border-collapse: collapse; border: none; direction: rtl}\r\n"
           " BODY {margin: 0; font-family: 'Arial (Hebrew)', Arial}\r\n BODY > TABLE {height: 100vh}\r\n BODY > TABLE + TABLE {page-break-before: always}\r\n"_s
               .arg(height, width);
}

const QString kHead = headOf(u"33.3"_s, u"50.0"_s);

QString rulesOf(int line)
{
    const QString body = u" {font-family:Arial (Hebrew); font-weight:Normal; font-size:9pt; font-style:Normal"_s;
    return u" .L%1"_s.arg(line) + body + u"; text-align: right; direction: rtl; color:black;}\r\n"_s
        + u" .LE%1"_s.arg(line) + body + u"; text-align: left; direction: ltr; color:black;}\r\n"_s;
}

// A line of a label: its class (L for right-to-left, LE for left-to-right, with its number) and text.
QString tr(const QString& style, const QString& text)
{
    return u"    <tr class=%1><td>%2</td></tr>"_s.arg(style, text);
}

QString cellOf(const QStringList& lines)
{
    QString cell = u"    <td class=TDL>\r\n     <table class=TBL1>\r\n"_s;
    for (const QString& line : lines)
        cell += line + u"\r\n"_s;
    return cell + u"     </table>\r\n    </td>\r\n"_s;
}

TEST_F(LabelSheet, ASheetIsWrittenByteForByte)
{
    QString expected = kHead;
    for (int line = 0; line <= 6; ++line)
        expected += rulesOf(line);
    expected += u"</style>\r\n</HEAD>\r\n<BODY BGCOLOR='#FFFFFF'>\r\n"_s;
    expected += u"<table height='100%' width='100%' border='0' cellpadding='0' cellspacing='0' dir='rtl'>\r\n"_s;
    const QString nbsp4 = u"&nbsp;&nbsp;&nbsp;&nbsp;"_s;
    const QStringList labels[] = {
        {tr(u"L0"_s, u"לכבוד"_s), tr(u"L1"_s, u"אבג בע&quot;מ"_s), tr(u"L2"_s, u"קוד: C1"_s),
         tr(u"L3"_s, u"לידי:משה, רכש"_s), tr(u"L4"_s, u"הרצל 1"_s), tr(u"L5"_s, u"חיפה"_s + nbsp4 + u"12345"_s)},
        {tr(u"LE0"_s, u"To"_s), tr(u"LE1"_s, u"Smith &amp; &lt;Sons&gt;"_s), tr(u"LE2"_s, u"Code: C2"_s),
         tr(u"LE3"_s, u"Attn:ABC, DEF"_s), tr(u"LE4"_s, u"12 Main St"_s),
         tr(u"LE5"_s, u"Springfield"_s + nbsp4 + u"999"_s)},
        {tr(u"L0"_s, u"לכבוד"_s), tr(u"L1"_s, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s), tr(u"L2"_s, u"קוד: C3"_s),
         tr(u"L5"_s, u"תל אביב"_s + nbsp4)},
        {tr(u"LE0"_s, u"To"_s), tr(u"LE1"_s, u"Null Address Co"_s), tr(u"LE2"_s, u"Code: C4"_s), tr(u"LE5"_s, nbsp4)},
        {tr(u"L0"_s, u"לכבוד"_s), tr(u"L1"_s, u"חמש"_s), tr(u"L2"_s, u"קוד: C5"_s),
         tr(u"L5"_s, u"עכו"_s + nbsp4 + u"55"_s)},
        {u"    <tr><td>&nbsp;</td></tr>"_s},
    };
    for (int row = 0; row < 3; ++row) {
        expected += u"  <tr>\r\n"_s + cellOf(labels[row * 2]) + cellOf(labels[row * 2 + 1]) + u"  </tr>\r\n"_s;
    }
    expected += u"</table>\r\n</BODY>\r\n</HTML>\r\n"_s;
    EXPECT_EQ(sheet(), expected);
}

TEST_F(LabelSheet, EveryLineOfALabelIsWrittenByteForByte)
{
    state.LabelDefs[11].FixedText = u"<מעל>"_s;
    state.LabelDefs[12] = {1, 14, 2, 1, 1, u"מתחת & אחרי"_s};
    options.rows = options.cols = u"1"_s;
    options.useTitle.fill(true);
    options.selectAccount = true;
    state.WantedCrd = {u"C1"_s};
    QString expected = headOf(u"100.0"_s, u"100.0"_s);
    for (int line = 0; line <= 11; ++line)
        expected += rulesOf(line);
    const QString david = u" {font-family:David; font-weight:Bold; font-size:14pt; font-style:Italic; "
                          "text-decoration: underline; text-align: "_s;
    expected += u" .L12"_s + david + u"right; direction: rtl; color:black;}\r\n .LE12"_s + david
        + u"left; direction: ltr; color:black;}\r\n</style>\r\n</HEAD>\r\n<BODY BGCOLOR='#FFFFFF'>\r\n"
          "<table height='100%' width='100%' border='0' cellpadding='0' cellspacing='0' dir='rtl'>\r\n  <tr>\r\n"_s;
    expected += cellOf({tr(u"L0"_s, u"לכבוד"_s), tr(u"L11"_s, u"&lt;מעל&gt;"_s), tr(u"L1"_s, u"אבג בע&quot;מ"_s),
                        tr(u"L12"_s, u"מתחת &amp; אחרי"_s), tr(u"L2"_s, u"קוד: C1"_s), tr(u"L3"_s, u"לידי:משה, רכש"_s),
                        tr(u"L4"_s, u"הרצל 1"_s), tr(u"L7"_s, u"גוש 5"_s),
                        tr(u"L5"_s, u"חיפה&nbsp;&nbsp;&nbsp;&nbsp;12345"_s), tr(u"L8"_s, u"צפון"_s),
                        tr(u"L10"_s, u"ישראל"_s)});
    expected += u"  </tr>\r\n</table>\r\n</BODY>\r\n</HTML>\r\n"_s;
    EXPECT_EQ(sheet(), expected) << "line 9 (the state) is empty, so it is left out";
}

// The cells of code-line labels: blanks, each card's label copies times, blanks again.
QStringList codeCells(int blanks, const QList<int>& cards, int copies, int after)
{
    QStringList cells(blanks, u"-"_s);
    for (const int card : cards) {
        for (int copy = 0; copy < copies; ++copy)
            cells << (card % 2 ? u"קוד: C%1"_s : u"Code: C%1"_s).arg(card);
    }
    return cells + QStringList(after, u"-"_s);
}

TEST_F(LabelSheet, TheStartPositionCopiesAndSelectionPlaceTheLabelsInTheCells)
{
    const QList<int> all{1, 2, 3, 4, 5};
    const QString closed = u"<BODY BGCOLOR='#FFFFFF'>\r\n</BODY>\r\n</HTML>\r\n"_s;
    const QString headOnly = u"<BODY BGCOLOR='#FFFFFF'>\r\n"_s;
    const struct {
        const char* what;
        QString start, copies;
        QStringList wanted;
        QStringList expected;
        QString ending;
    } cases[] = {
        {"the start blanks cells of the first page", u"5"_s, u"1"_s, {}, codeCells(4, all, 1, 3), {}},
        {"start 8 of 6 cells: positions 1..12 over two pages", u"8"_s, u"1"_s, {}, codeCells(6, all, 1, 1), {}},
        {"a start below 1 blanks nothing", u"-3"_s, u"2"_s, {}, codeCells(0, all, 2, 2), {}},
        {"3 × (2 + 5 - 1) positions make three pages of six", u"2"_s, u"3"_s, {}, codeCells(1, all, 3, 2), {}},
        {"zero copies write no page", u"2"_s, u"0"_s, {}, {}, closed},
        {"the selection leaves other cards out", u"1"_s, u"1"_s, {u"C4"_s, u"C2"_s}, codeCells(0, {2, 4}, 1, 4), {}},
        {"no row selected: no page", u"1"_s, u"1"_s, {u"nobody"_s}, {}, closed},
    };
    lines({2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.startFrom = c.start;
        options.copies = c.copies;
        options.selectAccount = !c.wanted.isEmpty();
        state.WantedCrd = c.wanted;
        const QString written = sheet();
        EXPECT_EQ(cells(written), c.expected);
        EXPECT_TRUE(written.endsWith(c.ending));
    }
    options.selectAccount = false;
    options.codeRange = true;
    options.fromCard = options.toCard = u"X"_s;
    EXPECT_TRUE(sheet().endsWith(headOnly)) << "an empty result leaves the head only";
}

TEST_F(LabelSheet, TheContactTemplateAndAttentionOptionsShapeTheContactLine)
{
    lines({1, 3, 6});
    options.labFormat = 1;
    options.deptNewLine = true;
    QStringList labels = cells(sheet());
    EXPECT_EQ(labels[0], u"לידי:משה<br>רכש|אבג בע&quot;מ"_s);
    EXPECT_EQ(labels[1], u"Attn:ABC<br>DEF|Smith &amp; &lt;Sons&gt;"_s);

    options.showAttn = false;
    lines({3});
    labels = cells(sheet());
    EXPECT_EQ(labels[0], u"משה"_s) << "without line 6 no department; without the word no title";
    EXPECT_EQ(labels[2], QString()) << "no contact: the label has no line at all, yet it is not a blank cell";
}

TEST_F(LabelSheet, AContactAddressReplacesTheCardAddressFromSixCharactersOnItsCommasMadeLineBreaks)
{
    lines({4, 5, 7});
    options.allContacts = options.useContactAddress = true;
    const QStringList labels = cells(sheet());
    EXPECT_EQ(labels[0], u"רחוב הגפן 5<br>עכו"_s);
    EXPECT_EQ(labels[1], u"12 Main St|Springfield&nbsp;&nbsp;&nbsp;&nbsp;999"_s) << "\"PO 5\" is too short to be used";

    const auto card = [](const QString& code, const QString& contactAddress) {
        return QStringList{insertRow(u"OCRD"_s,
                                     {{u"CardCode"_s, code},
                                      {u"CardName"_s, code},
                                      {u"CntctPrsn"_s, u"P"_s},
                                      {u"MailAddres"_s, u"Main St"_s}}),
                           insertRow(u"OCPR"_s,
                                     {{u"CntctCode"_s, code.right(1).toInt()},
                                      {u"CardCode"_s, code},
                                      {u"Name"_s, u"P"_s},
                                      {u"Address"_s, contactAddress}})};
    };
    engine->createDatabase(u"contacts"_s,
                           handMadeCompany(900000, card(u"A5"_s, u"12345"_s) + card(u"B6"_s, u"123456"_s)));
    state.ConnDataBase = u"contacts"_s;
    lines({4});
    EXPECT_EQ(cells(sheet()).mid(0, 2), (QStringList{u"Main St"_s, u"123456"_s}));
    options.useContactAddress = false;
    EXPECT_EQ(cells(sheet()).mid(0, 2), (QStringList{u"Main St"_s, u"Main St"_s}));
}

TEST_F(LabelSheet, FixedTextsAndTheNameAreCutToThirtyCharacters)
{
    state.LabelDefs[11].FixedText = u"<Dear> customer & friend of the house"_s;
    state.LabelDefs[12].FixedText = u"מבצע"_s;
    lines({11, 1, 12});
    EXPECT_EQ(cells(sheet())[2], u"&lt;Dear&gt; customer &amp; friend of th|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123|מבצע"_s);
    // A character of two UTF-16 units across the thirtieth place is left out whole.
    state.LabelDefs[11].FixedText = QString(29, u'x') + u"😀 after"_s;
    state.LabelDefs[12].FixedText = QString(28, u'y') + u"😀 after"_s;
    EXPECT_EQ(cells(sheet())[2],
              QString(29, u'x') + u"|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123|"_s + QString(28, u'y') + u"&#128512;"_s);
}

TEST_F(LabelSheet, AConditionTheDatabaseRefusesIsNamedByItsBoxAndLeavesTheEarlierSheetWhole)
{
    options.sqlWhere = true;
    options.sqlWhereText = u"NoSuchColumn = 1"_s;
    const QString path = tempPath(u"sheet.htm"_s);
    writeFile(path, "the earlier sheet");
    RunContext sheetRun = context();
    EXPECT_EQ(failureOf([&] { CreateLabFile(path, sheetRun); }), u"no such column: NoSuchColumn"_s);
    EXPECT_EQ(readFile(path), "the earlier sheet");
    EXPECT_EQ(failureOf([&] { run(u"labels"_s); }),
              u"מסד הנתונים דחה את השאילתה, שהתנאי בשדה \"חתך SQL\" הוא חלק ממנה. יש לבדוק את התנאי.\n"
              "no such column: NoSuchColumn"_s);
    options.sqlWhere = false;
    options.rows = u"0"_s;
    EXPECT_FALSE(failureOf([&] { run(u"labels"_s); }).contains(u"חתך SQL"_s)) << "only the database's refusals";
    EXPECT_TRUE(browser.opened.isEmpty()) << "a run that fails opens nothing";
    options = MailingOptions{};
    options.sqlWhere = true;
    options.sqlWhereText = u"OCRD.CardCode <> ''"_s;
    state.ConnDataBase = u"nosuchcompany"_s;
    EXPECT_FALSE(failureOf([&] { run(u"labels"_s); }).contains(u"חתך SQL"_s)) << "nor a company it cannot open";
    engine->createDatabase(u"notacompany"_s, {u"CREATE TABLE OCRD (CardCode VARCHAR(15))"_s});
    state.ConnDataBase = u"notacompany"_s;
    EXPECT_TRUE(failureOf([&] { run(u"labels"_s); }).startsWith(u"לא ניתן לקרוא את טבלת פרטי החברה (CINF)"_s))
        << "nor one that is no company";
    engine->createDatabase(u"nocontacts"_s, handMadeCompany(62000, labelCards()) << u"DROP TABLE OCPR"_s);
    state.ConnDataBase = u"nocontacts"_s;
    RunRequest card;
    card.cardCode = u"C1"_s;
    EXPECT_EQ(failureOf([&] { run(u"card"_s, card); }),
              u"לא ניתן לקרוא את הכרטיס \u2068C1\u2069 ממסד הנתונים.\nno such table: OCPR"_s)
        << "nor a card page's statement";
    state.ConnDataBase = u"labels"_s;
    card.outputPath = tempPath(u"no/such/folder/card.htm"_s);
    EXPECT_TRUE(failureOf([&] { run(u"card"_s, card); }).startsWith(u"לא ניתן לכתוב את הקובץ"_s))
        << "a page it could not write is no card it could not read";
}

TEST_F(LabelSheet, TheRunOpensTheSheetLogsTheCountingQueryAndReportsItsStepsWithTheCount)
{
    run(u"labels"_s);
    ASSERT_EQ(browser.opened, QStringList{tempPath(u"pelmar1.htm"_s)});
    const QString log = fromWindows1255(readFile(tempPath(u"pelmar.log"_s)));
    EXPECT_TRUE(log.contains(u"הפקת מדבקות<br>\r\nSELECT DISTINCT OCRD.CardCode"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"ORDER BY"_s));

    progress.reports.clear();
    options.selectAccount = true;
    state.WantedCrd = {u"C4"_s, u"C2"_s};
    sheet();
    QStringList steps;
    for (const auto& report : progress.reports)
        steps << u"%1 %2/%3"_s.arg(report.text).arg(report.done).arg(report.total);
    EXPECT_EQ(steps,
              (QStringList{u"פותח רשימת נמענים המתאימים לטווח 0/0"_s, u"סורק וסופר נמענים 0/0"_s,
                           u"כותב את המדבקות 0/2"_s, u" 0/0"_s}));
}

TEST(LabelLayout, TheLayoutBoxesAreReadWithinTheirBoundsOrRefusedByName)
{
    struct Case {
        QString rows, cols, start, copies;
        QString refusal;  // empty: accepted
    };
    const QString notANumber = u"הערך \"\u2068%1\u2069\" בשדה \"%2\" אינו מספר. יש לתקן אותו ולהפעיל שוב."_s;
    const QString outOfRange = u"הערך \u2068%1\u2069 בשדה \"%2\" מחוץ לתחום המותר: %3 עד %4."_s;
    const Case cases[] = {
        {u"32767"_s, u"1"_s, u"1"_s, u"1"_s, {}},
        {u"1"_s, u"32767"_s, u"-32768"_s, u"0"_s, {}},
        {u"181"_s, u"181"_s, u"32767"_s, u"255"_s, {}},
        {u"200"_s, u"200"_s, u"1"_s, u"1"_s, u"דף של 200 שורות ו-200 עמודות גדול מדי: מותרות עד 32767 מדבקות בדף."_s},
        {u"128"_s, u"256"_s, u"1"_s, u"1"_s, u"דף של 128 שורות ו-256 עמודות גדול מדי: מותרות עד 32767 מדבקות בדף."_s},
        {u"0"_s, u"3"_s, u"1"_s, u"1"_s, outOfRange.arg(u"0"_s, u"שורות"_s).arg(1).arg(32767)},
        {u"8"_s, u"32768"_s, u"1"_s, u"1"_s, outOfRange.arg(u"32768"_s, u"עמודות"_s).arg(1).arg(32767)},
        {u"8"_s, u"3"_s, u"-32769"_s, u"1"_s, outOfRange.arg(u"-32769"_s, u"התחל ממדבקה"_s).arg(-32768).arg(32767)},
        {u"8"_s, u"3"_s, u"1"_s, u"256"_s, outOfRange.arg(u"256"_s, u"עותקים"_s).arg(0).arg(255)},
        {u"8"_s, u"3"_s, u"1"_s, u"-1"_s, outOfRange.arg(u"-1"_s, u"עותקים"_s).arg(0).arg(255)},
        {u"8"_s, u"three"_s, u"1"_s, u"1"_s, notANumber.arg(u"three"_s, u"עמודות"_s)},
    };
    for (const Case& c : cases) {
        MailingOptions options;
        std::tie(options.rows, options.cols, options.startFrom, options.copies)
            = std::tie(c.rows, c.cols, c.start, c.copies);
        try {
            const LabelLayout layout = LabelLayout::read(options);
            EXPECT_TRUE(c.refusal.isEmpty()) << c.refusal.toStdString();
            EXPECT_EQ(layout.perPage(), c.rows.toInt() * c.cols.toInt());
            EXPECT_EQ(layout.start, c.start.toInt());
            EXPECT_EQ(layout.copies, c.copies.toInt());
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), c.refusal);
        }
    }
    MailingOptions typed;
    typed.rows = u" 2.5 "_s;
    typed.cols = u"3.5"_s;
    EXPECT_EQ(LabelLayout::read(typed).perPage(), 8) << "a fraction rounds half to even, as the classic conversion";
}

TEST(LabelSizes, CellSizesHaveTwoIntegerDigitsAndOneDecimal)
{
    const std::pair<int, QString> cases[]
        = {{3, u"33.3"_s}, {8, u"12.5"_s}, {12, u"08.3"_s}, {16, u"06.3"_s}, {1, u"100.0"_s}};
    for (const auto& [cells, text] : cases)
        EXPECT_EQ(cellSizeText(cells), text);
}

// David, bold, italic and underlined is pinned by the sheet of every line; here Miriam, bolder,
// italic without underline, and a size of 0.
TEST(LabelStyleRules, FontWeightSizeItalicAndUnderline)
{
    EXPECT_EQ(labelStyleRules(12, LabelDefRec{2, 0, 1, 0, 1, {}})[0],
              u" .L12 {font-family:Miriam; font-weight:Bolder; font-size:0pt; font-style:Italic; text-align: right; "
              "direction: rtl; color:black;}"_s);
}

TEST(LabelDirection, ALabelIsHebrewWhenItsAddressOrElseCityHoldsAHebrewLetter)
{
    EXPECT_TRUE(IsHebrew(u"12 רחוב"_s));
    EXPECT_TRUE(IsHebrew(u"ת"_s));
    EXPECT_FALSE(IsHebrew(u"Main St 12"_s));
    EXPECT_FALSE(IsHebrew(QString()));
    EXPECT_FALSE(IsHebrew(u"\u05B0\u05F0"_s)) << "points and ligatures are not letters alef to tav";
}

}  // namespace
}  // namespace pelmar::test
