#include "common/UserText.h"
#include "outputs/HtmlText.h"
#include "outputs/InlineImages.h"
#include "outputs/MergeFields.h"
#include "outputs/OptOutList.h"
#include "selection/SelectBuilder.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(MergeFields, NamesAreFoundOnceAndEachValueGoesInAsTextOrEscapedHtml)
{
    const QString text = u"שלום {{CardName}}, {{ cardname }} {{Attn}} {{Nope}} {{ }} {{1x}} {CardName}"_s;
    EXPECT_EQ(mergeFieldsOf(text), (QStringList{u"CardName"_s, u"Attn"_s, u"Nope"_s})) << "case-blind, each once";
    EXPECT_EQ(unknownMergeField(text, {u"CARDNAME"_s, u"Attn"_s}), u"{{Nope}}"_s);
    EXPECT_EQ(unknownMergeField(u"{{DisplayName}} {{CardCode}}"_s, {u"CardCode"_s}), QString());
    const QHash<QString, QString> values = {{u"cardname"_s, u"<b>&\"א'\"</b>"_s}, {u"attn"_s, QString()}};
    const auto valueOf = [&](const QString& name) { return values.value(name.toLower()); };
    EXPECT_EQ(expandMergeFields(u"{{CardName}}|{{Attn}}|{{ }}"_s, valueOf), u"<b>&\"א'\"</b>||{{ }}"_s);
    EXPECT_EQ(expandMergeFields(u"<p>{{ CardName }}</p>"_s, valueOf, MergeInto::Html),
              u"<p>&lt;b&gt;&amp;&quot;א&#39;&quot;&lt;/b&gt;</p>"_s)
        << "a value never opens a tag or an attribute";
    EXPECT_EQ(mergeFieldNames(kEmail).first(), u"{{CardCode}}"_s);
    EXPECT_EQ(mergeFieldNames(kEmail).last(), u"{{DisplayName}}"_s);
    EXPECT_TRUE(mergeFieldNames(kEmail).contains(u"{{CMail}}"_s));
    EXPECT_TRUE(mergeFieldNames(kMobiles).contains(u"{{CMobile}}"_s));
    EXPECT_FALSE(mergeFieldNames(kMobiles).contains(u"{{CMail}}"_s));
}

TEST(HtmlText, TheTextPartKeepsParagraphsListsAndLinksAndDropsTheRest)
{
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

class InlineImagesTest : public Isolated {};

TEST_F(InlineImagesTest, LocalImagesGoByContentIdOnceAndRemoteOnesStay)
{
    const QString logo = fileWith(u"logo.png"_s, "PNG");
    const QString absolute = fileWith(u"sale.gif"_s, "GIF");
    const QString html
        = u"<img data-src=\"lazy.png\" src=\"logo.png\"><IMG alt='x' SRC='%1'><img src=logo.png>"
          "<img src=\"https://x.test/a.png\"><img src=\"cid:own\"><img src=\"data:image/png;base64,AA\">"_s.arg(
              absolute);
    // Word's picture for Outlook alone (a metafile, no image), and the marks hiding the <img> from it.
    const QString vml = u"<!--[if gte vml 1]><v:imagedata src=\"n_files/image001.wmz\"/>\n<![endif]--><![if !vml]><img "
                        "src=\"logo.png\"><![endif]>"_s;
    const HtmlWithImages result = withInlineImages(html + vml, folder());
    ASSERT_EQ(result.images.size(), 2) << "a file named twice goes once";
    EXPECT_EQ(result.images[0].path, logo);
    EXPECT_EQ(result.images[1].path, absolute);
    EXPECT_EQ(result.html.count(u"cid:"_s + QString::fromLatin1(result.images[0].contentId)), 3);
    EXPECT_FALSE(result.html.contains(u"vml"_s));
    const QString bullet = u"<p><![if !supportLists]>·<![endif]>Word's own marks stay</p>"_s;
    EXPECT_EQ(withInlineImages(bullet, folder()).html, bullet);
    EXPECT_TRUE(inlineImageFaults(html + vml, folder()).isEmpty());
    const QString ampersand = fileWith(u"Q&A.png"_s, "PNG");
    EXPECT_EQ(withInlineImages(u"<img src=\"Q&amp;A.png\">"_s, folder()).images.value(0).path, ampersand)
        << "the source as a browser reads it";
    EXPECT_TRUE(result.html.contains(u"<IMG alt='x' SRC=\"cid:"_s + QString::fromLatin1(result.images[1].contentId)));
    EXPECT_TRUE(result.html.endsWith(u"<img src=\"https://x.test/a.png\"><img src=\"cid:own\"><img "
                                     "src=\"data:image/png;base64,AA\"><img src=\"cid:"_s
                                     + QString::fromLatin1(result.images[0].contentId) + u"\">"_s));

    // A file that is not there, or no image (by its name, or its bytes when the name says nothing),
    // is named once and sent never.
    fileWith(u"settings.ini"_s, "[General]\npassword=secret\n");
    fileWith(u"id_rsa"_s, "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    const QString faulty = u"<img src=\"gone.png\"><img src=\"gone.png\"><img src=\"logo.png\"><img "
                           "src=\"settings.ini\"><img src=\"file://%1\">"_s.arg(path(u"id_rsa"_s));
    const QString notImage = u"הקובץ \"%1\" שבגוף ההודעה (בתג <img>) אינו תמונה, ולכן לא נשלח דבר. יש לתקן את "
                             "גוף ההודעה."_s;
    EXPECT_EQ(
        inlineImageFaults(faulty, folder()),
        QStringList({u"התמונה \"%1\" שבגוף ההודעה אינה נמצאת."_s.arg(isolated(path(u"gone.png"_s))),
                     notImage.arg(isolated(path(u"settings.ini"_s))), notImage.arg(isolated(path(u"id_rsa"_s)))}));
    EXPECT_TRUE(failureOf([&] { withInlineImages(faulty, folder()); }).contains(u"gone.png"_s));
    EXPECT_EQ(failureOf([&] { withInlineImages(u"<img src=\"logo.png\"><img src=\"settings.ini\">"_s, folder()); }),
              notImage.arg(isolated(path(u"settings.ini"_s))));
}

class OptOutTest : public Isolated {};

TEST_F(OptOutTest, AddressesCompareTrimmedAndCaseBlindAndNumbersByDigitsWith972AsZero)
{
    const QString file
        = fileWith(u"optout.txt"_s, "# the list\n  Dana@Example.TEST  \n+972-52-123 4567 # by phone\n\n");
    const OptOutList list = OptOutList::read(file);
    for (const QString& address : {u"dana@example.test"_s, u" DANA@EXAMPLE.test "_s})
        EXPECT_TRUE(list.hasAddress(address)) << address.toStdString();
    EXPECT_FALSE(list.hasAddress(u"dan@example.test"_s));
    const OptOutList pasted = OptOutList::read(
        fileWith(u"pasted.txt"_s, "Dana <d@x.co>; Ron <r@y.co>\na@b.com; c@d.com\nדנה <e@x.co> ו-f@y.co.\n"));
    for (const QString& address : {u"d@x.co"_s, u"r@y.co"_s, u"a@b.com"_s, u"c@d.com"_s, u"e@x.co"_s, u"f@y.co"_s})
        EXPECT_TRUE(pasted.hasAddress(address)) << "every address of a line written by hand: " << address.toStdString();
    // Adding and removing see the same addresses: one already in a line is not added again, and a
    // line is removed only with all its addresses, lest the others be written to again.
    const QString hand = fileWith(u"hand.txt"_s, "Dana <d@x.co>, r@y.co.\nנרשמו בטלפון\n");
    EXPECT_EQ(OptOutList::add(hand, {u"R@y.co"_s}), 0);
    EXPECT_EQ(failureOf([&] { OptOutList::remove(hand, {u"r@y.co"_s}); }),
              u"השורה \"\u2068Dana <d@x.co>, r@y.co.\u2069\" ברשימת ההסרה מכילה גם כתובות אחרות, ולכן לא הוסר דבר. "
              "יש לערוך אותה ביד, או להסיר את כל הכתובות שבה יחד."_s);
    EXPECT_EQ(OptOutList::remove(hand, {u"Dana"_s}), 0) << "a note is no address to remove";
    EXPECT_EQ(OptOutList::remove(hand, {u"r@y.co"_s, u"d@x.co"_s}), 1);
    EXPECT_EQ(readFile(hand), "נרשמו בטלפון\n");
    // A line of one address and a note is that address's; a pasted line removes each address in it.
    const QString column = fileWith(u"column.txt"_s, "dana@x.co, ביקשה בטלפון\nd@x.co\nr@y.co\n");
    EXPECT_EQ(OptOutList::remove(column, {u"Dana@x.co"_s}), 1);
    EXPECT_EQ(OptOutList::remove(column, {u"Dana <d@x.co>, Ron <r@y.co>"_s}), 2);
    EXPECT_EQ(readFile(column), "");
    for (const QString& number : {u"052-1234567"_s, u"0521234567"_s, u"00972521234567"_s, u"972 52 123 4567"_s})
        EXPECT_TRUE(list.hasNumber(number)) << number.toStdString();
    EXPECT_FALSE(list.hasNumber(u"0521234568"_s));
    EXPECT_FALSE(list.hasNumber(QString()));
    // A line, or a card's field, may hold two numbers: each is compared on its own.
    const OptOutList two = OptOutList::read(fileWith(u"two.txt"_s, "050-1111111, 052-2222222\n"));
    for (const QString& number : {u"0501111111"_s, u"+972 52-222-2222"_s})
        EXPECT_TRUE(two.hasNumber(number)) << number.toStdString();
    EXPECT_TRUE(list.hasNumber(u"03-5551234 / 052-1234567"_s));
    EXPECT_EQ(OptOutList::add(path(u"new.txt"_s), {u"03/5551234"_s}), 1)
        << "an area code parted by a slash: one number";
    const QString twoFile = fileWith(u"two.txt"_s, "050-1111111, 052-2222222\n");
    EXPECT_EQ(OptOutList::add(twoFile, {u"050 1111111"_s}), 0) << "adding and removing see each number too";
    EXPECT_EQ(
        failureOf([&] { OptOutList::remove(twoFile, {u"0501111111"_s}); }),
        u"השורה \"\u2068050-1111111, 052-2222222\u2069\" ברשימת ההסרה מכילה גם מספרים אחרים, ולכן לא הוסר דבר. יש "
        "לערוך אותה ביד, או להסיר את כל המספרים שבה יחד."_s);
    EXPECT_EQ(OptOutList::remove(twoFile, {u"0501111111"_s, u"+972522222222"_s}), 1);
    EXPECT_EQ(failureOf([&] { OptOutList::add(path(u"new.txt"_s), {u"050-1111111; 052-2222222"_s}); }),
              u"הערך \"\u2068050-1111111; 052-2222222\u2069\" מכיל כמה מספרי טלפון, ולכן לא נוסף דבר. כמה מספרים "
              "נכתבים כערכים נפרדים."_s);
    EXPECT_TRUE(OptOutList::read(path(u"absent.txt"_s)).isEmpty());
    const OptOutList british = OptOutList::read(fileWith(u"gb.txt"_s, "07911 123456\n"), u"GB"_s);
    for (const QString& number : {u"+44 7911 123456"_s, u"0044 7911 123456"_s, u"07911-123456"_s})
        EXPECT_TRUE(british.hasNumber(number)) << "a number of the region in its own form: " << number.toStdString();
    EXPECT_FALSE(british.hasNumber(u"+44 7911 123457"_s));

    EXPECT_EQ(OptOutList::add(file, {u"DANA@example.test"_s, u"03-5550000"_s, u"03 555 0000"_s}), 1);
    EXPECT_EQ(OptOutList::remove(file, {u"0521234567"_s}), 1);
    EXPECT_EQ(OptOutList::entries(file), (QStringList{u"Dana@Example.TEST"_s, u"03-5550000"_s}));
    EXPECT_TRUE(readFile(file).startsWith("# the list\n")) << "comments are kept";
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), 0);

    const QString linked = path(u"linked.txt"_s);
    QFile::link(file, linked);
    EXPECT_EQ(OptOutList::add(linked, {u"avi@example.test"_s}), 1);
    EXPECT_EQ(QFileInfo(linked).symLinkTarget(), file) << "a list reached through a link is written at its end";
    EXPECT_TRUE(OptOutList::read(file).hasAddress(u"avi@example.test"_s));
}

TEST_F(OptOutTest, AListSavedAsUnicodeTextOrWindows1255IsReadAndKeptWhole)
{
    const QString unicode = u"052-1234567 # \u05D3\u05E0\u05D4\r\ndana@example.test\r\n"_s;
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(unicode.utf16()), unicode.size() * 2);
    const QString spreadsheet = fileWith(u"utf16.txt"_s, utf16);
    EXPECT_TRUE(OptOutList::read(spreadsheet).hasAddress(u"dana@example.test"_s));
    EXPECT_TRUE(OptOutList::read(spreadsheet).hasNumber(u"0521234567"_s));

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
