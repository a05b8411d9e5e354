/*
 * Checks two guards on text the user types: the free SQL condition either goes into the WHERE
 * clause whole or is refused with a named message, and date text is read day first or refused.
 * Both tests compare against exact user messages, so any change in wording shows up here. whereOf
 * runs BuildWhere through failureOf, so a thrown refusal and a built clause come back as one
 * string that a single EXPECT_EQ can compare.
 */
#include "common/SessionState.h"
#include "common/UserText.h"
#include "options/MailingOptions.h"
#include "selection/DateText.h"
#include "selection/WhereBuilder.h"
#include "support/FailureOf.h"
#include "support/OptionsWith.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The WHERE clause of the options ("Control=value|..."), or the message that refuses them.
QString whereOf(const QString& assignments, const SessionState& state = {}, const MailingOptions& base = {})
{
    // This is filled only when BuildWhere returns; on a throw it stays empty and the failure text
    // is returned instead.
    QString where;
    const QString failure
        = failureOf([&] { where = BuildWhere(optionsWith(assignments.split(u'|', Qt::SkipEmptyParts), base), state); });
    // failureOf yields the fixed text <no failure> when nothing was thrown, which tells the two
    // outcomes apart.
    return failure == u"<no failure>"_s ? where : failure;
}

// The free condition is taken whole (an expectation that is empty) or refused by name, never cut.
TEST(StatementText, TheFreeConditionIsOneConditionSemicolonsInItsTextsNamesAndCommentsAside)
{
    const QString twoStatements
        = u"בשדה \"חתך SQL\" יש יותר מהוראה אחת (\";\" מחוץ לגרשיים ולהערות). יש לכתוב בו תנאי אחד בלבד."_s;
    const QString unclosed = u"בשדה \"חתך SQL\" יש גרש, מרכאות, סוגריים מרובעים או הערה שלא נסגרו (הערה של \"--\" "
                             "נגמרת בסוף שורה). יש לכתוב בו תנאי אחד בלבד."_s;
    const QString loneCr = u"בשדה \"חתך SQL\" יש בהערה של \"--\" תו CR שאינו סוף שורה. יש לכתוב בו תנאי אחד בלבד."_s;
    const QString nested = u"בשדה \"חתך SQL\" יש הערה בתוך הערה. יש לכתוב בו תנאי אחד בלבד."_s;
    const QString unpaired = u"בשדה \"חתך SQL\" יש סוגריים עגולים שאינם מתאימים זה לזה (\"(\" ו-\")\" מחוץ לגרשיים "
                             "ולהערות). יש לכתוב בו תנאי אחד בלבד."_s;
    // Each pair holds a condition and its exact expected message; an empty message means the
    // condition must appear unchanged in the clause. Semicolons, quotes, parentheses and brackets
    // inside quotes, bracketed names or comments must not count, but the same characters outside
    // them must.
    const std::pair<QString, QString> cases[] = {
        {u"OCRD.CardName = 'a;b' AND OCRD.Notes <> 'it''s; fine' AND [Card;Name] = \"x;\" /* a; b */ -- c; d\n AND 1=1"_s,
         QString()},
        {u"[Card]];Name] = 'x' -- c; d\r\n AND 1=1"_s, QString()},  // "]]" inside a name
        {u"OCRD.CardCode = 'x'"_s.leftJustified(32767), QString()},  // a full box
        {u"OCRD.CardCode = 'x'"_s.leftJustified(32768),
         u"הטקסט בשדה \"חתך SQL\" ארוך מדי: 32768 תווים, ומותרים עד 32767. יש לקצר אותו."_s},
        {u"1=1; DELETE FROM OCRD"_s, twoStatements},
        {u"OCRD.CardName = 'a';"_s, twoStatements},
        {u"1=1 /* ' */ ; CREATE TABLE x (a int)"_s, twoStatements},
        {u"1=1 -- ' \n; CREATE TABLE x (a int)"_s, twoStatements},
        {u"1=1 [ ' ] ; DROP TABLE OCRD"_s, twoStatements},
        // SQL Server reads "]]" in a name as one "]", and may end a "--" comment at a CR.
        {u"[a]]'] ; DROP TABLE OCRD --'"_s, twoStatements},
        {u"1=1 -- x\r '\n; DROP TABLE OCRD --'\n"_s, loneCr},
        // Nested, "*/" ends the inner comment only: the quote after it is comment, the ";" not.
        {u"/* /* */ ' */ ; DROP TABLE OCRD --'"_s, nested},
        {u"1=1 /*/*/ */"_s, nested},
        {u"1=1 /* the rest is a comment"_s, unclosed},
        {u"1=1 -- and so is this"_s, unclosed},
        {u"OCRD.CardName = 'a"_s, unclosed},
        {u"[CardName = 1"_s, unclosed},
        {u"\"CardName = 1"_s, unclosed},
        {u"(OCRD.CardName = ')' OR [a(] = 1) /* ( */ -- (\n"_s, QString()},
        {u"OCRD.CardType='S') OR (1=1"_s, unpaired},
        {u"(1=1"_s, unpaired},
        {u"1=1)"_s, unpaired},
    };
    MailingOptions options;
    // No control assignments are given, so the clause holds only the fixed (1 > 0) lead and the
    // condition in its own parentheses; a condition of 32767 characters comes back whole, padding
    // included.
    options.sqlWhere = true;
    for (const auto& [condition, message] : cases) {
        options.sqlWhereText = condition;
        EXPECT_EQ(whereOf(QString(), {}, options),
                  message.isEmpty() ? u" Where (1 > 0) And ("_s + condition + u')' : message)
            << condition.left(80).toStdString();
    }
    // The options are reset so the last free condition does not reach the card-range check, which
    // is held to the same 32767 limit.
    options = MailingOptions{};
    options.toCard = QString(40000, u'Z');
    EXPECT_EQ(whereOf(u"ChkAccKey=1"_s, {}, options),
              u"הטקסט בשדה \"עד כרטיס\" ארוך מדי: 40000 תווים, ומותרים עד 32767. יש לקצר אותו."_s);
}

TEST(StatementText, DatesAreReadDayFirstWithTwoDigitYearsAndAnImpossibleDayIsRefused)
{
    const auto date = [](const QString& text) { return DateFromText(text, u"מתאריך"_s); };
    // Below 80 is this century; three digits and more are taken as written, within the years a
    // SQL Server date holds.
    const std::pair<QString, QDate> read[]
        = {{u"31/12/99"_s, QDate(1999, 12, 31)},   {u"1/1/00"_s, QDate(2000, 1, 1)},
           {u"15/6/2004"_s, QDate(2004, 6, 15)},   {u"5/3/05"_s, QDate(2005, 3, 5)},
           {u"05/03/2005"_s, QDate(2005, 3, 5)},   {u"01/01/79"_s, QDate(2079, 1, 1)},
           {u"01/01/80"_s, QDate(1980, 1, 1)},     {u"1/1/1753"_s, QDate(1753, 1, 1)},
           {u"31/12/9999"_s, QDate(9999, 12, 31)}, {u"29/02/2024"_s, QDate(2024, 2, 29)}};
    // Day comes before month, with or without leading zeros; a two-digit 79 reads as 2079 and 80
    // as 1980, and 29 February passes only in a leap year such as 2024.
    for (const auto& [text, expected] : read)
        EXPECT_EQ(date(text), expected) << text.toStdString();
    // Each text fails on form or on the calendar: year first, empty, signed, missing or
    // non-numeric year, only two parts, 31 February, 29 February 2023, and a zero or too-large day
    // or month.
    for (const QString& text :
         {u"2004-06-15"_s, QString(), u"1/-1/05"_s, u"+1/1/05"_s, u"1/1/"_s, u"1/1/0x5"_s, u"123/05"_s, u"31/02/2024"_s,
          u"29/02/2023"_s, u"32/12/2004"_s, u"1/13/2004"_s, u"0/1/2004"_s, u"1/0/2004"_s}) {
        EXPECT_EQ(
            failureOf([&] { date(text); }),
            u"התאריך \"%1\" בשדה \"מתאריך\" אינו תקין. יש לכתוב תאריך קיים בצורה יום/חודש/שנה, למשל 15/06/2004."_s.arg(
                isolated(text)))
            << text.toStdString();
    }
    // These are well formed but fall outside 1753 to 9999, so they get the range message with the
    // year as read; 204 stays 204 and is not widened.
    for (const auto& [typed, year] :
         {std::pair{u"15/6/204"_s, 204}, {u"31/12/1752"_s, 1752}, {u"1/1/10000"_s, 10000}}) {
        EXPECT_EQ(failureOf([&, text = typed] { date(text); }),
                  u"השנה %1 בתאריך \"%2\" בשדה \"מתאריך\" מחוץ לשנים שמסד הנתונים שומר: 1753 עד 9999. יש לתקן את "
                  "התאריך."_s.arg(year)
                      .arg(isolated(typed)));
    }
}

}  // namespace
}  // namespace pelmar::test
