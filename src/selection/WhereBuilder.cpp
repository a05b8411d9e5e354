#include "selection/WhereBuilder.h"

#include "common/Failure.h"
#include "common/SessionState.h"
#include "common/UserText.h"
#include "options/MailingOptions.h"
#include "selection/DateText.h"
#include "selection/DocTypes.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

QString cardGroupsFragment(const MailingOptions& options, const SessionState& state)
{
    QString fragment = u" AND OCRD.CardType = '"_s + CardTypeCode(options.cardType, false) + u"'"_s;
    QString groups;
    for (qsizetype i = 1; i < state.SelCardGroups.size(); ++i) {
        if (!state.SelCardGroups[i].Selected)
            continue;
        if (!groups.isEmpty())
            groups += u" OR "_s;
        groups += u"GroupCode="_s + QString::number(state.SelCardGroups[i].GroupCode);
    }
    if (!groups.isEmpty())
        fragment += u" AND ("_s + groups + u")"_s;
    return fragment;
}

QString phoneColumn(int phoneType)
{
    switch (phoneType) {
    case 1: return u"OCRD.Phone2"_s;
    case 2: return u"OCRD.Cellular"_s;  // "טלפון נייד"
    case 3: return u"OCRD.Fax"_s;  // "פקס"
    case 4: return u"OCPR.Cellolar"_s;
    default: return u"OCRD.Phone1"_s;
    }
}

// The code of the chosen sales employee.
int agentCode(const MailingOptions& options)
{
    if (options.agentIndex < 0 || options.agentIndex >= options.agents.size())
        throw Failure(u"נבחר סינון לפי סוכן, אך לא נבחר סוכן מהרשימה. יש לבחור סוכן או לבטל את הסינון."_s);
    return options.agents.at(options.agentIndex).code;
}

// The text of a criterion's box, refused when longer than a box holds: cutting it would change
// what the criterion selects.
const QString& boxText(const QString& text, const QString& caption)
{
    constexpr qsizetype kBoxLimit = 32767;
    if (text.size() > kBoxLimit)
        throw Failure(u"הטקסט בשדה \"%1\" ארוך מדי: %2 תווים, ומותרים עד %3. יש לקצר אותו."_s.arg(caption)
                          .arg(text.size())
                          .arg(kBoxLimit));
    return text;
}

// The free condition is one condition: a ";" outside its quoted texts, names and comments would
// start a statement of its own, and an unclosed quote or comment would swallow the rest of the
// statement (its ORDER BY). The scanner knows '...', "..." and [...] (a doubled closing character
// inside is one character of the text: '', "", ]]), --... to the end of its line, and /*...*/.
// Where servers read a text two ways, it is refused: a "--" comment must end in LF (or CR LF)
// and hold no other CR, which some servers take for the line's end; SQL Server nests comments
// and other engines do not, so a comment holding "/*" would end in two places. Its round brackets
// must pair up: the condition goes between brackets of its own so that an OR in it cannot undo
// the other criteria, and "x) OR (1=1" would close them early and select every card.
const QString& singleCondition(const QString& text)
{
    const auto refuse
        = [](const QString& why) { throw Failure(u"בשדה \"חתך SQL\" %1. יש לכתוב בו תנאי אחד בלבד."_s.arg(why)); };
    const QString unclosed = u"יש גרש, מרכאות, סוגריים מרובעים או הערה שלא נסגרו (הערה של \"--\" נגמרת בסוף שורה)"_s;
    int depth = 0;  // of round brackets
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const QStringView rest = QStringView(text).mid(at);
        qsizetype end = -1;  // the last character of what opens here
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar closing = c == u'[' ? QChar(u']') : c;
            end = text.indexOf(closing, at + 1);
            while (end >= 0 && end + 1 < text.size() && text[end + 1] == closing)
                end = text.indexOf(closing, end + 2);
        } else if (rest.startsWith(u"--")) {
            end = text.indexOf(u'\n', at + 2);
            const qsizetype cr = text.indexOf(u'\r', at + 2);
            if (end >= 0 && cr >= 0 && cr < end - 1)
                refuse(u"יש בהערה של \"--\" תו CR שאינו סוף שורה"_s);
        } else if (rest.startsWith(u"/*")) {
            const qsizetype close = text.indexOf(u"*/", at + 2);
            // The '*' of the close counts: in "/*/*/" a second comment opens.
            if (close >= 0 && QStringView(text).mid(at + 2, close + 1 - (at + 2)).contains(u"/*"))
                refuse(u"יש הערה בתוך הערה"_s);
            end = close < 0 ? -1 : close + 1;
        } else if (c == u';') {
            refuse(u"יש יותר מהוראה אחת (\";\" מחוץ לגרשיים ולהערות)"_s);
        } else {
            depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            if (depth < 0)
                break;
            continue;
        }
        if (end < 0)
            refuse(unclosed);
        at = end;
    }
    if (depth != 0)
        refuse(u"יש סוגריים עגולים שאינם מתאימים זה לזה (\"(\" ו-\")\" מחוץ לגרשיים ולהערות)"_s);
    return text;
}

QString documentNumber(const QString& text, const QString& which)
{
    static const QRegularExpression whole(u"^\\s*-?\\d{1,18}\\s*$"_s);
    if (!whole.match(text).hasMatch())
        throw Failure(
            u"מספר המסמך %1 \"%2\" אינו מספר שלם. יש לתקן את טווח מספרי המסמכים."_s.arg(which, isolated(text)));
    return text.trimmed();
}

}  // namespace

QString sqlText(const QString& value)
{
    return QString(value).replace(u'\'', u"''"_s);
}

QString BuildDatesCriteria(const QDate& pFromDate, const QDate& pToDate, int pDocIndex, int pDocRelation,
                           const QString& pFromDocNum, const QString& pToDocNum)
{
    // A range typed backwards holds no document, so "not produced" would select every card.
    if (pFromDate > pToDate)
        throw Failure(
            u"התאריך בשדה \"מתאריך\" (%1) מאוחר מהתאריך בשדה \"עד תאריך\" (%2). יש לתקן את טווח התאריכים."_s.arg(
                pFromDate.toString(u"dd/MM/yyyy"), pToDate.toString(u"dd/MM/yyyy")));
    const DocTypeInfo doc = GetDocTypeInfo(pDocIndex);
    const QString& t = doc.TableName;
    QString condition
        = t + u'.' + doc.DateField + u" Between '"_s + sqlDate(pFromDate) + u"' And '"_s + sqlDate(pToDate) + u"'"_s;
    const QString first = pFromDocNum.isEmpty() ? QString() : documentNumber(pFromDocNum, u"הראשון"_s);
    const QString last = pToDocNum.isEmpty() ? QString() : documentNumber(pToDocNum, u"האחרון"_s);
    if (!first.isEmpty() && !last.isEmpty() && first.toLongLong() > last.toLongLong())
        throw Failure(u"מספר המסמך הראשון גדול ממספר המסמך האחרון. יש לתקן את טווח מספרי המסמכים."_s);
    if (!first.isEmpty())
        condition += u" And "_s + t + u".DocNum>="_s + first;
    if (!last.isEmpty())
        condition += u" And "_s + t + u".DocNum<="_s + last;
    if (pDocRelation == 0)
        return u" AND "_s + condition;
    // A document without a card (a payment on account) must not empty the list: Not In over a
    // list holding a Null is never true.
    if (pDocRelation == 1)
        return u" AND OCRD.CardCode Not In (Select Distinct "_s + doc.CardField + u" From "_s + t + u" Where "_s
            + condition + u" And "_s + doc.CardField + u" Is Not Null)"_s;
    return {};
}

QString BuildItemsCriteria(const QString& pFromItem, const QString& pToItem)
{
    const QString range = u"' And N'"_s;
    const QString from = sqlText(pFromItem);
    const QString to = sqlText(pToItem);
    const QString invoices = u"SELECT CardCode FROM OINV, INV1 Where INV1.DocEntry = OINV.DocEntry"
                             " And INV1.ItemCode Between N'"_s
        + from + range + to + u"' GROUP BY CardCode"_s;
    const QString credits = u"SELECT CardCode FROM ORIN, RIN1 Where RIN1.DocEntry = ORIN.DocEntry"
                            " And RIN1.ItemCode Between N'"_s
        + from + range + to + u"' GROUP BY CardCode"_s;
    return u" AND (OCRD.CardCode IN ("_s + invoices + u") OR OCRD.CardCode IN ("_s + credits + u"))"_s;
}

QString BuildQryGroupCriteria(const SessionState& state)
{
    const QString relation = state.QryGroupRelation.isEmpty() ? u"AND"_s : state.QryGroupRelation;
    QString list;
    for (int n = 1; n <= 64; ++n) {
        if (!state.QryGroupSel[n])
            continue;
        if (!list.isEmpty())
            list += u' ' + relation + u' ';
        list += u"OCRD.QryGroup"_s + QString::number(n) + u"='Y'"_s;
    }
    if (list.isEmpty())
        list = u"1>0"_s;
    return u" And ("_s + list + u")"_s;
}

QString BuildWhere(const MailingOptions& c, const SessionState& state)
{
    QString where = u" Where (1 > 0)"_s;
    if (c.catCode)
        where += cardGroupsFragment(c, state);
    if (c.codeRange)
        where += u" AND OCRD.CardCode BETWEEN N'"_s + sqlText(boxText(c.fromCard, u"מכרטיס"_s)) + u"' And N'"_s
            + sqlText(boxText(c.toCard, u"עד כרטיס"_s)) + u"'"_s;
    if (c.city) {
        const QString column = c.addressFrom == 1 ? u"OCRD.City"_s : u"OCRD.MailCity"_s;
        where += u" AND "_s + column + u" LIKE N'"_s + sqlText(boxText(c.cityPrefix, u"כל הערים ששמן מתחיל ב"_s))
            + u"%'"_s;
    }
    if (c.phone)
        where += u" AND "_s + phoneColumn(c.phoneType) + u" LIKE N'"_s
            + sqlText(boxText(c.phonePrefix, u"כל הטלפונים שמתחילים ב"_s)) + u"%'"_s;
    if (c.agent)
        where += u" AND OCRD.SlpCode = "_s + QString::number(agentCode(c));
    if (c.dates)
        where += BuildDatesCriteria(DateFromText(c.fromDate, u"מתאריך"_s), DateFromText(c.toDate, u"עד תאריך"_s),
                                    c.docType, c.byDoc, c.fromDocNum, c.toDocNum);
    if (c.items)
        where += BuildItemsCriteria(boxText(c.fromItem, u"מפריט"_s), boxText(c.toItem, u"עד פריט"_s));
    if (c.properties)
        where += BuildQryGroupCriteria(state);
    // In brackets, so that an OR in the condition narrows the other criteria instead of undoing them.
    if (c.sqlWhere && !c.sqlWhereText.trimmed().isEmpty())
        where += u" And ("_s + singleCondition(boxText(c.sqlWhereText, u"חתך SQL"_s)) + u")"_s;
    return where;
}

}  // namespace pelmar
