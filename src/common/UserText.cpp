#include "common/UserText.h"

#include "common/Windows1255.h"

#include <QStringDecoder>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pelmar {

QString decodeUserText(const QByteArray& bytes)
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
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1255(bytes) : text;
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
