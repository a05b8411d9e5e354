#include "common/Fields.h"

namespace pelmar {

QString FieldText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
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
