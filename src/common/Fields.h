#pragma once

#include <QString>
#include <QVariant>

namespace pelmar {

// A database value as text with leading and trailing blanks (spaces) removed; Null gives "".
QString TrimField(const QVariant& value);
// The text without the blanks (spaces) at its ends, as database values are trimmed; other white
// space, no-break spaces among it, stays.
QStringView trimmedBlanks(QStringView text);

// The value unless it is Null or the empty text, else the default.
QVariant ValueOrDefault(const QVariant& value, const QVariant& fallback);

// A database value as text; Null gives "". A text stands as it is; dates, times and decimals
// read as a person writes them ("05/01/2024", "05/01/2024 09:30:15", "1000000"), not in Qt's
// machine forms ("2024-01-05T00:00:00.000", "1e+06"), for letters and messages merge them.
QString FieldText(const QVariant& value);

}  // namespace pelmar
