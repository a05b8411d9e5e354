/*
 * Checks the text helpers of outgoing messages: finding and filling merge fields, the plain-text
 * part made from an HTML body, and reading and appending to an opt-out list file. The merge and
 * HTML tests call the functions directly on literal inputs; only the opt-out test needs the
 * Isolated fixture, for its files.
 */
#include "outputs/HtmlText.h"
#include "outputs/MergeFields.h"
#include "outputs/OptOutList.h"
#include "selection/SelectBuilder.h"
#include "support/Isolated.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(MergeFields, NamesAreFoundOnceAndEachValueGoesInAsTextOrEscapedHtml)
{
    // Valid fields are mixed with near misses: a blank name, a name starting with a digit and
    // single braces are not fields, while blanks and case inside the braces do not matter.
    const QString text = u"שלום {{CardName}}, {{ cardname }} {{Attn}} {{Nope}} {{ }} {{1x}} {CardName}"_s;
    EXPECT_EQ(mergeFieldsOf(text), (QStringList{u"CardName"_s, u"Attn"_s, u"Nope"_s})) << "case-blind, each once";
    // Known names are compared case-blind and the first unknown field comes back in its braces;
    // with none unknown the result is empty, so DisplayName counts as known without being passed.
    EXPECT_EQ(unknownMergeField(text, {u"CARDNAME"_s, u"Attn"_s}), u"{{Nope}}"_s);
    EXPECT_EQ(unknownMergeField(u"{{DisplayName}} {{CardCode}}"_s, {u"CardCode"_s}), QString());
    const QHash<QString, QString> values = {{u"cardname"_s, u"<b>&\"א'\"</b>"_s}, {u"attn"_s, QString()}};
    const auto valueOf = [&](const QString& name) { return values.value(name.toLower()); };
    // Plain expansion puts the value in unescaped, an empty value leaves nothing, and the
    // non-field {{ }} stays as written.
    EXPECT_EQ(expandMergeFields(u"{{CardName}}|{{Attn}}|{{ }}"_s, valueOf), u"<b>&\"א'\"</b>||{{ }}"_s);
    // In Html mode each of < > & " ' in the value is escaped.
    EXPECT_EQ(expandMergeFields(u"<p>{{ CardName }}</p>"_s, valueOf, MergeInto::Html),
              u"<p>&lt;b&gt;&amp;&quot;א&#39;&quot;&lt;/b&gt;</p>"_s)
        << "a value never opens a tag or an attribute";
    // The lists offered per output: the e-mail list runs from CardCode to DisplayName and holds
    // CMail; the mobiles list holds CMobile but not CMail.
    EXPECT_EQ(mergeFieldNames(kEmail).first(), u"{{CardCode}}"_s);
    EXPECT_EQ(mergeFieldNames(kEmail).last(), u"{{DisplayName}}"_s);
    EXPECT_TRUE(mergeFieldNames(kEmail).contains(u"{{CMail}}"_s));
    EXPECT_TRUE(mergeFieldNames(kMobiles).contains(u"{{CMobile}}"_s));
    EXPECT_FALSE(mergeFieldNames(kMobiles).contains(u"{{CMail}}"_s));
}

TEST(HtmlText, TheTextPartKeepsParagraphsListsAndLinksAndDropsTheRest)
{
    // Each pair is HTML in and text out: runs of white space collapse, block ends give a blank
    // line, br a newline, list items a dash, a link its target in angle brackets unless the text
    // is the target or a mailto, known entities decode and unknown ones stay, references 128 to
    // 159 read as windows-1252, and comments, scripts and head contents vanish.
    const std::pair<QString, QString> cases[] = {
        {u"<html><head><title>t</title><style>p{}</style></head><body><p>שלום רב,</p><p>מבצע   החורף\n"
         "מתחיל</p></body></html>"_s,
         u"שלום רב,\n\nמבצע החורף מתחיל"_s},
        {u"<html><head><meta charset=utf-8><title>t</title><p>בלי סוף לראש"_s, u"בלי סוף לראש"_s},
        {u"שורה<br>שנייה<br/>שלישית"_s, u"שורה\nשנייה\nשלישית"_s},
        {u"<ul><li>אחד</li><li>שניים</li></ul>"_s, u"- אחד\n- שניים"_s},
        {u"<a href=\"https://x.test/a?b=1&amp;c=2\">למבצע</a> עכשיו"_s,
         u"למבצע <https://x.test/a?b=1&amp;c=2> עכשיו"_s},
        {u"<a href='https://x.test'>https://x.test</a>"_s, u"https://x.test"_s},
        {u"AT&amp;T &lt;3 &quot;x&quot; &#1488;&#x5D1; &euro;5 &bogus; & so"_s, u"AT&T <3 \"x\" אב €5 &bogus; & so"_s},
        {u"it&#146;s &#150; &#x80;5"_s, u"it’s – €5"_s},
        {u"<!-- hidden --><script>alert(1)</script>visible<h2>כותרת</h2>אחריה"_s, u"visible\n\nכותרת\n\nאחריה"_s},
        {u"<table><tr><td>א</td><td>ב</td></tr><tr><td>ג</td></tr></table>"_s, u"א ב\nג"_s},
        {u"<a href=\"mailto:a@b.test\">a@b.test</a>"_s, u"a@b.test"_s},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(textOfHtml(html), text) << html.toStdString();
}

class OptOutTest : public Isolated {};

// A list saved as Excel's "Unicode Text" or in windows-1255 is read as what it says.
TEST_F(OptOutTest, AListSavedAsUnicodeTextOrWindows1255IsReadAndKeptWhole)
{
    // Written as UTF-16 little-endian after a byte-order mark, as Excel saves Unicode Text; the
    // number is then found without its dash.
    const QString unicode = u"052-1234567 # \u05D3\u05E0\u05D4\r\ndana@example.test\r\n"_s;
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(unicode.utf16()), unicode.size() * 2);
    const QString spreadsheet = fileWith(u"utf16.txt"_s, utf16);
    EXPECT_TRUE(OptOutList::read(spreadsheet).hasAddress(u"dana@example.test"_s));
    EXPECT_TRUE(OptOutList::read(spreadsheet).hasNumber(u"0521234567"_s));

    // One comment line in windows-1255 bytes and one in UTF-8: add must keep both, rewrite the
    // whole file as UTF-8 and return 1 for the one new address.
    const QString mixed
        = fileWith(u"mixed.txt"_s,
                   QByteArray("# \xF8\xF9\xE9\xEE\xE4\ndana@example.test # ") + u"\u05D3\u05E0\u05D4\n"_s.toUtf8());
    EXPECT_EQ(OptOutList::add(mixed, {u"avi@example.test"_s}), 1);
    EXPECT_EQ(QString::fromUtf8(readFile(mixed)),
              u"# \u05E8\u05E9\u05D9\u05DE\u05D4\ndana@example.test # \u05D3\u05E0\u05D4\navi@example.test\n"_s)
        << "a windows-1255 comment beside a UTF-8 one: both kept, written as UTF-8";
}

}  // namespace
}  // namespace pelmar::test
