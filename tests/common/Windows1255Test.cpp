#include "common/TextFileWriter.h"
#include "support/Isolated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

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

}  // namespace
}  // namespace pelmar::test
