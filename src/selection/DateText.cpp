#include "selection/DateText.h"

#include "common/Failure.h"
#include "common/UserText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kFirstSqlServerYear = 1753;
constexpr int kLastSqlServerYear = 9999;

[[noreturn]] void refuse(const QString& text, const QString& box)
{
    throw Failure(
        u"התאריך \"%1\" בשדה \"%2\" אינו תקין. יש לכתוב תאריך קיים בצורה יום/חודש/שנה, למשל 15/06/2004."_s.arg(
            isolated(text), box));
}

int wholeNumber(const QString& piece, const QString& text, const QString& box)
{
    const QString digits = piece.trimmed();
    bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    const int number = ok ? digits.toInt(&ok) : 0;
    if (!ok)
        refuse(text, box);
    return number;
}

}  // namespace

// The first "/" is searched from the first character and the second from the fourth, so the
// day may have one or two digits and the month one or two.
QDate DateFromText(const QString& text, const QString& box)
{
    const qsizetype p1 = text.indexOf(u'/');
    const qsizetype p2 = text.indexOf(u'/', 3);
    if (p1 < 0 || p2 <= p1)
        refuse(text, box);
    int year = wholeNumber(text.mid(p2 + 1), text, box);
    const int month = wholeNumber(text.mid(p1 + 1, p2 - p1 - 1), text, box);
    const int day = wholeNumber(text.left(p1), text, box);
    if (year >= 80 && year <= 99)
        year += 1900;
    else if (year < 80)
        year += 2000;
    const QDate date(year, month, day);
    if (!date.isValid())
        refuse(text, box);
    // A year SQL Server's datetime cannot hold is a slip ("15/6/204"); the server would refuse the
    // statement in words that name no box.
    if (year < kFirstSqlServerYear || year > kLastSqlServerYear)
        throw Failure(u"השנה %1 בתאריך \"%2\" בשדה \"%3\" מחוץ לשנים שמסד הנתונים שומר: %4 עד %5. יש לתקן "
                      "את התאריך."_s.arg(QString::number(year), isolated(text), box,
                                         QString::number(kFirstSqlServerYear), QString::number(kLastSqlServerYear)));
    return date;
}

QString sqlDate(const QDate& date)
{
    return date.toString(u"MM/dd/yyyy"_s);
}

}  // namespace pelmar
