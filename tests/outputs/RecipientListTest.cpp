/*
 * Tests the HTML recipient list written for each output kind: CreateHTML writes to a temp path
 * with the fixture's context, the windows-1255 file is read back, and data rows are picked out by
 * regular expression. The tests cover one list byte for byte, the columns each kind shows, the
 * selection and code-range filters, the preview command that opens and logs the list, the bounds
 * it applies to the label sheet fields, and the count of label pages.
 */
#include "common/Failure.h"
#include "common/UserText.h"
#include "common/Windows1255.h"
#include "outputs/LabelSheet.h"
#include "outputs/RecipientList.h"
#include "outputs/Runs.h"
#include "support/FailureOf.h"
#include "support/LabelCompany.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class RecipientListTest : public LabelCompanyTest {
protected:
    // kind is passed straight to CreateHTML; each call rewrites the same temp file.
    QString list(short kind)
    {
        const QString path = tempPath(u"list.htm"_s);
        RunContext run = context();
        CreateHTML(path, kind, run);
        return fromWindows1255(readFile(path));
    }

    // The data rows, each as its cells joined by "|".
    static QStringList rows(const QString& list)
    {
        QStringList found;
        // Matches only data rows, whose bgcolor is the hex white; the header row writes the word
        // white and is not picked.
        static const QRegularExpression row(
            u"  <tr valign='middle' bgcolor='#FFFFFF' align='right'>\r\n(.*?)  </tr>\r\n"_s,
            QRegularExpression::DotMatchesEverythingOption);
        // A cell may carry align='left'; its content is captured either way.
        static const QRegularExpression cell(u"    <td(?: align='left')?>(.*?)</td>\r\n"_s);
        for (auto it = row.globalMatch(list); it.hasNext();) {
            QStringList cells;
            for (auto c = cell.globalMatch(it.next().captured(1)); c.hasNext();)
                cells << c.next().captured(1);
            found << cells.join(u'|');
        }
        return found;
    }
};

TEST_F(RecipientListTest, TheLabelsListIsWrittenByteForByte)
{
    // What an empty value shows as in a cell.
    const QString none = u"&nbsp;"_s;
    const auto row = [](const QStringList& cells) {
        return u"  <tr valign='middle' bgcolor='#FFFFFF' align='right'>\r\n    <td>"_s
            + cells.join(u"</td>\r\n    <td>"_s) + u"</td>\r\n  </tr>\r\n"_s;
    };
    // The whole expected page: %1 is today's date in the list's dd/MM/yyyy form and %2 the five
    // data rows in the fixture's order, with quotes, ampersands and angle brackets escaped and
    // empty values as &nbsp;; five cards give one page.
    const QString expected
        = u"<HTML>\r\n<HEAD>\r\n<TITLE>טרבל מערכות מידע מציגה</TITLE>\r\n"
          "<meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>\r\n"
          "<style>.MyClass1{font-size : 10pt; color: blue; font-family: Arial}\r\n"
          "       .Title1 {font-size : 12pt; color: blue; font-family: Arial; font-weight : bold; direction: rtl}\r\n"
          "       TD {font-size : 9pt; color: black; font-family: Arial}\r\n</style>\r\n</HEAD>\r\n"
          "<BODY class=MyClass1 BGCOLOR='#FFFFFF' TEXT='#000000' LINK='#0000FF' VLINK='#800080'>\r\n"
          "<p class=Title1 align='left'>%1</p>\r\n"
          "<p class=Title1 align='right'>נובר-דיוור ל-SAP Business One</p>\r\n"
          "<p align='right'>דיוור ישיר במעטפות דואר</p>\r\n"
          "<table width='100%' border='0' cellpadding='1' cellspacing='1'>\r\n"
          "  <tr><td colspan='5'><hr noshade size='2'></td></tr>\r\n"
          "  <tr valign='middle' bgcolor='white' align='right'>\r\n"
          "    <td valign='middle'>מיקוד</td>\r\n    <td valign='middle'>עיר</td>\r\n    <td "
          "valign='middle'>כתובת</td>\r\n"
          "    <td valign='middle'>איש קשר</td>\r\n    <td valign='middle'>שם</td>\r\n  </tr>\r\n"
          "  <tr><td colspan='5'><hr noshade size='2'></td></tr>\r\n"
          "%2</table>\r\n<hr noshade width='100%' size='2'>\r\n"
          "<p class=Title1 align='right'>מספר הכרטיסים ברשימה: 5</p>\r\n"
          "<p class=Title1 align='right'>מספר הדפים הנדרשים: 1</p>\r\n"
          "<br>\r\n<p class=Title1 align='center'>טרבל מערכות מידע</p>\r\n</BODY>\r\n</HTML>\r\n"_s.arg(
              QDate::currentDate().toString(u"dd/MM/yyyy"_s),
              row({u"12345"_s, u"חיפה"_s, u"הרצל 1"_s, u"משה"_s, u"אבג בע&quot;מ"_s})
                  + row({u"999"_s, u"Springfield"_s, u"12 Main St"_s, u"ABC"_s, u"Smith &amp; &lt;Sons&gt;"_s})
                  + row({none, u"תל אביב"_s, none, none, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"_s})
                  + row({none, none, none, none, u"Null Address Co"_s})
                  + row({u"55"_s, u"עכו"_s, none, none, u"חמש"_s}));
    // Kind 2's list compared whole, CR LF line ends included.
    EXPECT_EQ(list(2), expected);
}

// Each kind shows its own columns, contact values before card values; then the selection's
// filter and a range of no card.
TEST_F(RecipientListTest, EachKindShowsItsOwnColumnsWithContactValuesBeforeCardValues)
{
    // Kinds 3 to 5 show different columns; for kinds 3 and 4 only the first two rows are checked.
    EXPECT_EQ(
        rows(list(3)).mid(0, 2),
        (QStringList{u"04-1234567|רכש|מנהל|משה|אבג בע&quot;מ"_s, u"+1 555|DEF|&nbsp;|ABC|Smith &amp; &lt;Sons&gt;"_s}));
    EXPECT_EQ(rows(list(4)).mid(0, 2),
              (QStringList{u"info@c1.co.il|משה|אבג בע&quot;מ"_s, u"abc@smith.com|ABC|Smith &amp; &lt;Sons&gt;"_s}))
        << "an empty contact e-mail shows the card's";
    // All five rows for kind 5, each empty value as &nbsp;.
    EXPECT_EQ(rows(list(5)),
              (QStringList{u"052-999|משה|אבג בע&quot;מ"_s, u"050-222|ABC|Smith &amp; &lt;Sons&gt;"_s,
                           u"&nbsp;|&nbsp;|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"_s,
                           u"&nbsp;|&nbsp;|Null Address Co"_s, u"054 777|&nbsp;|חמש"_s}));
    // Kind 6 keeps the same subtitle as kind 2 but writes no pages-needed line.
    const QString letters = list(6);
    EXPECT_TRUE(letters.contains(u"<p align='right'>דיוור ישיר במעטפות דואר</p>"_s));
    EXPECT_FALSE(letters.contains(u"מספר הדפים הנדרשים"_s));
    // Kind 4's three columns make its rule rows span three.
    EXPECT_TRUE(list(4).contains(u"colspan='3'"_s));

    // With selectAccount only the wanted cards C5 and C1 are listed, and the count line follows
    // the filter.
    options.selectAccount = true;
    state.WantedCrd = {u"C5"_s, u"C1"_s};
    const QString filtered = list(2);
    EXPECT_EQ(rows(filtered).size(), 2);
    EXPECT_TRUE(filtered.contains(u"מספר הכרטיסים ברשימה: 2</p>"_s));

    // A range from Z to Z takes no card, so the list stops right after the header row's closing
    // rule.
    options.codeRange = true;
    options.fromCard = u"Z"_s;
    options.toCard = u"Z"_s;
    EXPECT_TRUE(list(3).endsWith(u"  </tr>\r\n  <tr><td colspan='5'><hr noshade size='2'></td></tr>\r\n"_s));
}

// The list refuses what the boxes refuse, and the page the label sheet refuses.
TEST_F(RecipientListTest, ThePreviewWritesTheListOfTheChosenOutputAndLogsItAndRefusesWhatTheSheetRefuses)
{
    // The preview of output type 2 opens pelmar2.htm in the browser and writes to pelmar.log.
    options.outType = 2;
    run(u"list"_s);
    ASSERT_EQ(browser.opened, QStringList{tempPath(u"pelmar2.htm"_s)});
    EXPECT_TRUE(fromWindows1255(readFile(browser.opened[0])).contains(u"דיוור ישיר בדואר אלקטרוני"_s));
    EXPECT_TRUE(fromWindows1255(readFile(tempPath(u"pelmar.log"_s))).contains(u"רשימת מעקב<br>"_s));

    // The layout's bounds themselves are LabelLayout's; here, that the list applies them. The
    // copies are the list's own.
    options.outType = -1;
    // One past the columns bound fails with the field's range before a list is written, so the
    // browser opens nothing more.
    options.cols = u"32768"_s;
    EXPECT_EQ(failureOf([&] { run(u"list"_s); }),
              u"הערך \u206832768\u2069 בשדה \"עמודות\" מחוץ לתחום המותר: 1 עד 32767."_s);
    EXPECT_EQ(browser.opened.size(), 1) << "a list that cannot be written opens no window";
    // One row by 32767 columns is a sheet the boxes take, so the copies check is reached and 256
    // fails it.
    options.rows = u"1"_s;
    options.cols = u"32767"_s;
    options.copies = u"256"_s;
    EXPECT_EQ(failureOf([&] { run(u"list"_s); }),
              u"הערך \u2068256\u2069 בשדה \"עותקים\" מחוץ לתחום המותר: 0 עד 255."_s);
    // At 255 copies the list is written: five cards on 32767 labels a page need one page.
    options.copies = u"255"_s;
    run(u"list"_s);
    EXPECT_TRUE(fromWindows1255(readFile(tempPath(u"pelmar2.htm"_s))).contains(u"מספר הדפים הנדרשים: 1</p>"_s))
        << "the largest layout the boxes take";
    // Each box is within its own bound, but 200 by 200 is 40000 labels, past the 32767 a page
    // allows, so writing the list itself fails.
    options.rows = u"200"_s;
    options.cols = u"200"_s;
    EXPECT_EQ(failureOf([&] { list(2); }), u"דף של 200 שורות ו-200 עמודות גדול מדי: מותרות עד 32767 מדבקות בדף."_s);
}

TEST(LabelPages, PagesNeededForTheRecipientsAndCopies)
{
    // The last number of the triple counts copies: 7 labels at 6 a page need 2, 6 need 1, 6 with 2
    // copies make 12 and need 2, and no recipients need 0.
    EXPECT_EQ(labelPagesNeeded(7, {3, 2, 1}), 2);
    EXPECT_EQ(labelPagesNeeded(6, {3, 2, 1}), 1);
    EXPECT_EQ(labelPagesNeeded(6, {3, 2, 2}), 2);
    EXPECT_EQ(labelPagesNeeded(0, {3, 2, 1}), 0);
    // 3000000 × 255 = 765000000 labels at 8 × 3 = 24 a page gives 31875000.
    EXPECT_EQ(labelPagesNeeded(3000000, {8, 3, 255}), 31875000) << "counters are wide enough";
}

}  // namespace
}  // namespace pelmar::test
