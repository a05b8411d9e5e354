#include "common/Fields.h"

#include <QDateTime>
#include <QLocale>

namespace pelmar {

QString FieldText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate().toString(u"dd/MM/yyyy");
    case QMetaType::QTime: return value.toTime().toString(u"HH:mm:ss");
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        const QString day = moment.date().toString(u"dd/MM/yyyy");
        return moment.time() == QTime(0, 0) ? day : day + moment.time().toString(u" HH:mm:ss");
    }
    case QMetaType::Double: return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default: return value.toString();
    }
}

QString TrimField(const QVariant& value)
{
    const QString text = FieldText(value);
    const QStringView trimmed = trimmedBlanks(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QStringView trimmedBlanks(QStringView text)
{
    // Only blanks are removed: line breaks inside an address are part of it.
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

QVariant ValueOrDefault(const QVariant& value, const QVariant& fallback)
{
    if (value.isNull() || value.toString().isEmpty())
        return fallback;
    return value;
}

}  // namespace pelmar
