#pragma once

#include "selection/CheckRows.h"

#include <QStringList>

namespace pelmar::test {

// The keys, or the texts, of a picker's rows in their order.
inline QStringList keysOf(const CheckRows& rows)
{
    QStringList keys;
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys << rows.key(i).toString();
    return keys;
}

inline QStringList textsOf(const CheckRows& rows)
{
    QStringList texts;
    for (qsizetype i = 0; i < rows.size(); ++i)
        texts << rows.text(i).toString();
    return texts;
}

}  // namespace pelmar::test
