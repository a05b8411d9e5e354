#include "common/UserText.h"

#include "common/Windows1255.h"

#include <QStringDecoder>
#include <QStringList>

namespace pelmar {

QString decodeUserText(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1255(bytes) : text;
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

QString withoutIsolates(QString text)
{
    return text.remove(kFirstStrongIsolate).remove(kPopDirectionalIsolate);
}

}  // namespace pelmar
