#include "common/TextFileWriter.h"
#include "common/UserText.h"
#include "common/Windows1255.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(Windows1255, HebrewTakesOneByteAndOtherCharactersBecomeReferencesNeverQuestionMarks)
{
    EXPECT_EQ(toWindows1255(u"אבת ₪ € ?"_s, true), QByteArray("\xe0\xe1\xfa \xa4 \x80 ?"));
    EXPECT_EQ(toWindows1255(u"日本😀"_s, true), QByteArray("&#26085;&#26412;&#128512;")) << "a pair is one character";
    EXPECT_EQ(toWindows1255(u"a日b😀"_s, false), QByteArray("ab")) << "plain text leaves it out";
    EXPECT_EQ(toWindows1255(u"\u0080\uFFFD"_s + QChar(0xD83D), true), QByteArray("&#128;&#65533;&#55357;"))
        << "0x80 is the euro sign; U+FFFD, what the code page's undefined bytes read as; a lone half of a pair";
    // The last ASCII character, the euro sign, alef, tav and one past tav.
    for (const auto& [unit, byte] :
         {std::pair{0x7F, 0x7F}, {0x80, 0}, {0x20AC, 0x80}, {0x05D0, 0xE0}, {0x05EA, 0xFA}, {0x05EB, 0}})
        EXPECT_EQ(windows1255Byte(unit), byte) << unit;
    EXPECT_EQ(fromWindows1255("\xf9\xec\xe5\xed"), u"שלום"_s);
    EXPECT_EQ(decodeUserText("\xEF\xBB\xBF\xD7\x90"), u"א"_s) << "UTF-8's mark is dropped";
    EXPECT_EQ(decodeUserText("\xD7\x90"), u"א"_s);
    EXPECT_EQ(decodeUserText("\xE0"), u"א"_s) << "not UTF-8: windows-1255";
    // A page in the code page it declares (Latin-1 as browsers read it); one that says it is
    // Unicode and is not, as any text (saved again as ANSI); valid UTF-8 whatever it declares.
    const std::tuple<QByteArray, QByteArray, QString> pages[] = {
        {"http-equiv=Content-Type content=\"text/html; charset=windows-1256\"", "\xe3\xd1\xcd\xc8\xc7", u"مرحبا"_s},
        {"charset=iso-8859-1", "\x93\xe9\x94", u"“é”"_s},
        {"charset=iso-8859-8-i", "\x96\xe0", u"–א"_s},
        {"charset=utf-8", "\xf9\xec\xe5\xed", u"שלום"_s},
        {"charset=UTF-16", "\xf9\xec\xe5\xed", u"שלום"_s},
        {"charset=unicode", "\xf9\xec\xe5\xed", u"שלום"_s},
        {"charset=windows-1256", "\xD7\x90", u"א"_s},
    };
    for (const auto& [meta, body, text] : pages)
        EXPECT_EQ(decodeHtmlText("<meta " + meta + "><p>" + body),
                  u"<meta "_s + QString::fromLatin1(meta) + u"><p>"_s + text)
            << meta.constData();
}

// The permission bits of a path, 0 when it does not exist.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class TextFileWriterTest : public Isolated {
protected:
    QByteArray written(bool html, const std::function<void(TextFileWriter&)>& write)
    {
        const QString file = path(u"out.txt"_s);
        TextFileWriter writer(file, html);
        write(writer);
        writer.close();
        return readFile(file);
    }
    // What the file holds after the markup and then the value in its mode are put into it.
    QByteArray put(bool html, const QString& markup, const QString& value, Html mode)
    {
        return written(html, [&](TextFileWriter& file) {
            file.put(markup);
            file.put(value, mode);
        });
    }
};

TEST_F(TextFileWriterTest, ValuesAreEscapedAsTheirModeSaysAndMarkupIsNot)
{
    // A number never gets a question mark the code page put in; values lose their control
    // characters while the file's own markup is written as it is; half a character is left out,
    // and what follows it, or follows a character the code page lacks, is escaped still.
    const QString controls = u"a\u0000b\u0007c\u001bd\u007fe\tf"_s;
    EXPECT_EQ(put(true, u"<b>"_s, u"a&b <c> \"d\", e\rf😀g"_s, Html::Text),
              "<b>a&amp;b &lt;c&gt; &quot;d&quot;, e\rf&#128512;g");
    EXPECT_EQ(put(true, {}, u"1,2\r3"_s, Html::TextCrBr), "1,2<br>3");
    EXPECT_EQ(put(true, {}, u"1,2\r3"_s, Html::TextCrCommaBr), "1<br>2<br>3");
    EXPECT_EQ(put(false, {}, u"05😀2 日"_s, Html::Markup), "052 ");
    EXPECT_EQ(put(false, {}, controls, Html::Markup), "abcde\tf");
    EXPECT_EQ(put(true, u"<p>\u0007"_s, controls, Html::Text), "<p>\007abcde\tf");
    EXPECT_EQ(put(true, {}, u"\xD800<b>\xDC00!"_s, Html::Text), "&lt;b&gt;!");
    EXPECT_EQ(put(true, {}, u"日<"_s, Html::Text), "&#26085;&lt;");
}

TEST_F(TextFileWriterTest, TheFileIsReplacedWhenClosedNotThroughAPlantedLinkAndLongOutputsKeepEveryByte)
{
    const QString out = path(u"out.txt"_s);
    const QString victim = fileWith(u"victim.txt"_s, "the victim's own");
    ASSERT_TRUE(QFile::link(victim, out));
    const auto lines = [](TextFileWriter& file) {
        for (int i = 0; i < 20000; ++i)
            file.line(u"שורה %1"_s.arg(i));
    };
    {
        TextFileWriter notClosed(out, true);
        lines(notClosed);
    }
    EXPECT_TRUE(QFileInfo(out).isSymLink()) << "a writer that is not closed leaves the earlier file";
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"out.txt"_s, u"victim.txt"_s}));
    const QByteArray whole = written(true, lines);
    EXPECT_EQ(readFile(victim), "the victim's own");
    EXPECT_FALSE(QFileInfo(out).isSymLink());
    EXPECT_EQ(modeOf(out), 0600u);
    EXPECT_TRUE(whole.startsWith("\xf9\xe5\xf8\xe4 0\r\n"));
    EXPECT_TRUE(whole.endsWith("\xf9\xe5\xf8\xe4 19999\r\n"));
    EXPECT_EQ(whole.count("\r\n"), 20000);

    const QByteArray longValue = written(true, [](TextFileWriter& file) {
        file.line(u"a"_s);
        file.put(QString(u"א&"_s).repeated(20000) + u"😀"_s, Html::Text);  // longer than the buffer
        file.endLine();
    });
    EXPECT_EQ(longValue, "a\r\n" + QByteArray("\xe0&amp;").repeated(20000) + "&#128512;\r\n");
}

TEST_F(TextFileWriterTest, AFileThatCannotBeMadeIsAFailureNamingItAndTheSystemsReason)
{
    const QString folder = path(u"folder"_s);
    QDir().mkpath(folder);
    EXPECT_EQ(failureOf([&] {
                  TextFileWriter writer(folder, true);
                  writer.line(u"x"_s);
                  writer.close();
              }),
              u"לא ניתן לכתוב את הקובץ %1: Is a directory"_s.arg(isolated(folder)));
    EXPECT_EQ(failureOf([&] { TextFileWriter(path(u"missing/out.htm"_s), true); }).section(u": "_s, -1),
              u"No such file or directory"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "nothing is left behind";
}

}  // namespace
}  // namespace pelmar::test
