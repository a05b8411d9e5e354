#include "common/Windows1255.h"
#include "outputs/LabelSheet.h"
#include "outputs/LabelStyles.h"
#include "outputs/Runs.h"
#include "support/FailureOf.h"
#include "support/LabelCompany.h"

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

// Miriam, bolder, italic without underline, and a size of 0.
TEST(LabelStyleRules, FontWeightSizeItalicAndUnderline)
{
    EXPECT_EQ(labelStyleRules(12, LabelDefRec{2, 0, 1, 0, 1, {}})[0],
              u" .L12 {font-family:Miriam; font-weight:Bolder; font-size:0pt; font-style:Italic; text-align: right; "
              "direction: rtl; color:black;}"_s);
}

}  // namespace
}  // namespace pelmar::test
