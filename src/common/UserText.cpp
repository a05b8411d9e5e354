#include "common/UserText.h"

#include "common/Windows1255.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The text where the bytes say how they are written: by a byte-order mark, or by being valid
// UTF-8 (which text in an 8-bit code page almost never is).
std::optional<QString> selfDescribed(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    // What spreadsheets write as "Unicode text".
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// The charset a page's <meta> declares where a browser looks for it, within its first kilobytes.
QByteArray declaredCharset(const QByteArray& bytes)
{
    static const QRegularExpression meta(u"<meta\\b[^>]*?\\bcharset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return meta.match(QString::fromLatin1(bytes.left(4096))).captured(1).toLatin1();
}

// The code page a declared charset stands for, as browsers read the labels: Latin-1 and ASCII are
// windows-1252, the Hebrew ISO ones windows-1255 (their superset, with Word's quotes and dashes).
// A Unicode form declared in bytes that are not one is none: the page was saved again as ANSI.
QByteArray codePageOf(const QByteArray& charset)
{
    const QByteArray label = charset.toLower();
    if (label.startsWith("utf") || label.startsWith("ucs") || label == "unicode")
        return {};
    if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii")
        return "windows-1252";
    if (label.startsWith("iso-8859-8") || label == "hebrew")
        return "windows-1255";
    return label;
}

}  // namespace

QString decodeUserText(const QByteArray& bytes)
{
    if (std::optional<QString> text = selfDescribed(bytes))
        return *text;
    return fromWindows1255(bytes);
}

QString decodeHtmlText(const QByteArray& bytes)
{
    if (std::optional<QString> text = selfDescribed(bytes))
        return *text;
    QStringDecoder declared(codePageOf(declaredCharset(bytes)).constData());
    return declared.isValid() ? QString(declared.decode(bytes)) : fromWindows1255(bytes);
}

QStringList decodeUserLines(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeUserText(bytes).split(u'\n');
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n'))
        lines << decodeUserText(line);
    return lines;
}

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

}  // namespace

QString isolated(const QString& text)
{
    return kFirstStrongIsolate + text + kPopDirectionalIsolate;
}

QString isolatedLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = isolated(line);
    return lines.join(u'\n');
}

QString emptyPasswordNote()
{
    return u"\nהסיסמה שנשלחה ריקה. אם היא שמורה במחזיק הסיסמאות של שולחן העבודה, ייתכן שאין אליו גישה בהפעלה זו (כמו "
           "ב-cron או ב-ssh); להפעלה כזאת יש לכתוב בקטע [Params] של קובץ ההגדרות PasswordStore=file, ואז לשמור את "
           "הסיסמאות שוב בחלון (את סיסמת מסד הנתונים בהגדרות ההתחברות), שיכתוב אותן בקובץ כראוי."_s;
}

QString withoutIsolates(QString text)
{
    return text.remove(kFirstStrongIsolate).remove(kPopDirectionalIsolate);
}

QString forConsole(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : withoutIsolates(text)) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u <= 0x9f);
        if (control)
            shown += u"\\x%1"_s.arg(static_cast<int>(u), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

}  // namespace pelmar
