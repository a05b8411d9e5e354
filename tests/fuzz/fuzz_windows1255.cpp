// The windows-1255 writer of every generated file (TextFileWriter) and the HTML escaping of the
// database texts it writes into the label sheet, the lists and the card page; and toWindows1255,
// which writes the run log.
//
// Invariants: every byte written is a character of windows-1255 (no byte the code page leaves
// undefined); a database text in an HTML file never opens a tag or ends an attribute (no "<",
// ">" or '"' but the "<br>" its mode asks for) and reads back, through the entities and numeric
// references, as it was, less the control characters and half characters no format can hold; in
// a plain file the text is what it was less what the code page cannot hold. The first input
// byte chooses the mode and whether the rest is UTF-8 or raw UTF-16 (half characters included).

#include "common/TextFileWriter.h"
#include "common/Windows1255.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QStringDecoder>

using namespace pelmar;
using namespace Qt::StringLiterals;

namespace {

// The bytes as windows-1255; fails on a byte that is no character of the code page.
QString decoded(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1255", QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    fuzz::check(!decoder.hasError() && !text.contains(QChar::ReplacementCharacter),
                "every byte is a character of windows-1255", QString::fromLatin1(bytes.toHex()));
    return text;
}

// The text less what no file can hold: control characters (tab and line ends aside) and halves
// of a surrogate pair.
QString holdable(const QString& text)
{
    return fuzz::keptCharacters(
        text, [](char16_t c) { return (c >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n') && c != 0x7F; });
}

QByteArray written(const QString& text, bool html, Html mode)
{
    const QString path = fuzz::scratchPath("written.htm");
    TextFileWriter writer(path, html);
    writer.put(u"<td>");
    writer.put(text, mode);
    writer.endLine();
    writer.close();
    QFile file(path);
    fuzz::check(file.open(QIODevice::ReadOnly), "the file is written");
    return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QString text = data[0] & 0x80 ? QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2)
                                        : QString::fromUtf8(bytes);
    const Html modes[] = {Html::Text, Html::TextCrBr, Html::TextCrCommaBr};
    const Html mode = modes[data[0] % 3];

    const QString html = decoded(written(text, true, mode));
    fuzz::check(html.startsWith(u"<td>"_s) && html.endsWith(u"\r\n"_s), "the markup and line end as given", html);
    const QString value = html.mid(4, html.size() - 6);
    const QString withoutBreaks = QString(value).remove(u"<br>"_s);
    fuzz::check(!withoutBreaks.contains(u'<') && !withoutBreaks.contains(u'>') && !withoutBreaks.contains(u'"'),
                "a database text opens no tag and ends no attribute", value);
    QString expected = holdable(text);
    if (mode == Html::TextCrCommaBr)
        expected.replace(u',', u'\r');
    const QString read = fuzz::unescapedHtml(QString(value).replace(u"<br>"_s, u"\r"_s));
    fuzz::check(read == expected, "an HTML text reads back as it was", read);

    const QString kept = holdable(text);
    const QString plain = decoded(written(text, false, Html::Markup));
    const QString plainValue = plain.mid(4, plain.size() - 6);
    qsizetype from = 0;
    for (const QChar c : plainValue) {
        from = kept.indexOf(c, from);
        fuzz::check(from >= 0, "a plain text is the text less what the code page lacks", plainValue);
        ++from;
    }

    // The run log's encoding: references for what the code page lacks, and nothing escaped.
    if (!kept.contains(u'&'))
        fuzz::check(fuzz::unescapedHtml(decoded(toWindows1255(kept, true))) == kept,
                    "toWindows1255 in HTML loses nothing");
    return 0;
}
