#include "common/Failure.h"
#include "common/SessionState.h"
#include "common/UserText.h"
#include "options/MailingOptions.h"
#include "selection/DateText.h"
#include "selection/SelectBuilder.h"
#include "selection/SelectedCards.h"
#include "selection/WhereBuilder.h"
#include "support/FailureOf.h"
#include "support/OptionsWith.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

const QString kNoAgent = u"נבחר סינון לפי סוכן, אך לא נבחר סוכן מהרשימה. יש לבחור סוכן או לבטל את הסינון."_s;

// The WHERE clause of the options ("Control=value|..."), or the message that refuses them.
QString whereOf(const QString& assignments, const SessionState& state = {}, const MailingOptions& base = {})
{
    QString where;
    const QString failure
        = failureOf([&] { where = BuildWhere(optionsWith(assignments.split(u'|', Qt::SkipEmptyParts), base), state); });
    return failure == u"<no failure>"_s ? where : failure;
}

// Each case's clause is " Where (1 > 0)" and its fragments (an expectation that is empty or starts
// with a space), or else the message that refuses the criterion instead of breaking the statement.
TEST(StatementText, EachCriterionAddsItsFragmentInOrderOrIsRefusedByName)
{
    const QString dates = u"ChkDates=1|TxtFromDate=1/1/05|TxtToDate=1/1/05|"_s;
    const QString badDate
        = u"התאריך \"%1\" בשדה \"%2\" אינו תקין. יש לכתוב תאריך קיים בצורה יום/חודש/שנה, למשל 15/06/2004."_s;
    const QString badNumber = u"מספר המסמך %1 \"%2\" אינו מספר שלם. יש לתקן את טווח מספרי המסמכים."_s;
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {u"ChkCatCode=1|cmbCS=1"_s, u" AND OCRD.CardType = 'S'"_s},
        {u"ChkCatCode=1|cmbCS=-1"_s, u" AND OCRD.CardType = 'All'"_s},
        {u"ChkCatCode=1|cmbCS=2"_s, u" AND OCRD.CardType = 'L'"_s},
        {u"ChkAccKey=1|TxtFromCrd=C'01|TxtToCrd=C'09"_s, u" AND OCRD.CardCode BETWEEN N'C''01' And N'C''09'"_s},
        {u"ChkAccKey=1"_s, u" AND OCRD.CardCode BETWEEN N'' And N''"_s},
        {u"ChkCity=1|TxtCity=קריית|cmbAddressFrom=0"_s, u" AND OCRD.MailCity LIKE N'קריית%'"_s},
        {u"ChkCity=1|TxtCity=ב'|cmbAddressFrom=1"_s, u" AND OCRD.City LIKE N'ב''%'"_s},
        {u"ChkCity=1|cmbAddressFrom=2"_s, u" AND OCRD.MailCity LIKE N'%'"_s},
        {u"ChkPhone=1|cmbPhoneType=1|txtPhone=03"_s, u" AND OCRD.Phone2 LIKE N'03%'"_s},
        {u"ChkPhone=1|cmbPhoneType=2|txtPhone=05"_s, u" AND OCRD.Cellular LIKE N'05%'"_s},
        {u"ChkPhone=1|cmbPhoneType=3|txtPhone=04"_s, u" AND OCRD.Fax LIKE N'04%'"_s},
        {u"ChkPhone=1|cmbPhoneType=4|txtPhone=052"_s, u" AND OCPR.Cellolar LIKE N'052%'"_s},
        {u"ChkPhone=1|cmbPhoneType=-1"_s, u" AND OCRD.Phone1 LIKE N'%'"_s},
        {u"ChkDates=1|TxtFromDate=1/3/2005|TxtToDate=31/3/2005|CmbDocType=0|txtFromDocNum=1000"_s,
         u" AND OINV.DocDate Between '03/01/2005' And '03/31/2005' And OINV.DocNum>=1000"_s},
        {u"ChkDates=1|TxtFromDate=31/12/99|TxtToDate=1/1/00|CmbDocType=2|txtToDocNum=77"_s,
         u" AND ODLN.DocDate Between '12/31/1999' And '01/01/2000' And ODLN.DocNum<=77"_s},
        {u"ChkDates=1|TxtFromDate=15/6/2004|TxtToDate=5/3/05|CmbDocType=6|cmbByDoc=1"_s,
         u" AND OCRD.CardCode Not In (Select Distinct VendorCode From OCHO Where OCHO.PmntDate Between '06/15/2004' "
         "And '03/05/2005' And VendorCode Is Not Null)"_s},
        {u"ChkDates=1|cmbByDoc=-1"_s, QString()},
        // Eighteen digits and a sign are a whole number.
        {dates + u"txtToDocNum= -123456789012345678 "_s,
         u" AND OINV.DocDate Between '01/01/2005' And '01/01/2005' And OINV.DocNum<=-123456789012345678"_s},
        {u"ChkItems=1|txtFromItem=A'1|txtToItem=B"_s,
         u" AND (OCRD.CardCode IN (SELECT CardCode FROM OINV, INV1 Where INV1.DocEntry = OINV.DocEntry And "
         "INV1.ItemCode Between N'A''1' And N'B' GROUP BY CardCode) OR OCRD.CardCode IN (SELECT CardCode FROM ORIN, "
         "RIN1 Where RIN1.DocEntry = ORIN.DocEntry And RIN1.ItemCode Between N'A''1' And N'B' GROUP BY CardCode))"_s},
        {u"chkQryGroup=1"_s, u" And (1>0)"_s},
        {u"ChkUseSQLW=1"_s, QString()},
        {u"ChkUseSQLW=1|txtSQLWhere= \t "_s, QString()},
        {u"ChkAccKey=1|TxtFromCrd=A|TxtToCrd=B|ChkUseSQLW=1|txtSQLWhere=GroupCode=1 OR GroupCode=3"_s,
         u" AND OCRD.CardCode BETWEEN N'A' And N'B' And (GroupCode=1 OR GroupCode=3)"_s},
        {u"ChkAgent=1"_s, kNoAgent},
        {u"ChkDates=1|TxtFromDate=yesterday"_s, badDate.arg(u"\u2068yesterday\u2069"_s, u"מתאריך"_s)},
        {u"ChkDates=1|TxtFromDate=01/02/2024|TxtToDate=31/02/2024"_s,
         badDate.arg(u"\u206831/02/2024\u2069"_s, u"עד תאריך"_s)},
        {dates + u"txtFromDocNum=1; DROP TABLE OCRD"_s,
         badNumber.arg(u"הראשון"_s, u"\u20681; DROP TABLE OCRD\u2069"_s)},
        {dates + u"txtToDocNum=12.5"_s, badNumber.arg(u"האחרון"_s, u"\u206812.5\u2069"_s)},
        {u"ChkDates=1|TxtFromDate=2/1/70|TxtToDate=1/1/2070|cmbByDoc=1"_s,
         u"התאריך בשדה \"מתאריך\" (02/01/2070) מאוחר מהתאריך בשדה \"עד תאריך\" (01/01/2070). יש לתקן את טווח "
         "התאריכים."_s},
        {dates + u"txtFromDocNum=-7|txtToDocNum=-8"_s,
         u"מספר המסמך הראשון גדול ממספר המסמך האחרון. יש לתקן את טווח מספרי המסמכים."_s},
        {dates + u"txtFromDocNum=-8|txtToDocNum=-8"_s,
         u" AND OINV.DocDate Between '01/01/2005' And '01/01/2005' And OINV.DocNum>=-8 And OINV.DocNum<=-8"_s},
        {dates + u"txtToDocNum=1234567890123456789"_s,
         badNumber.arg(u"האחרון"_s, u"\u20681234567890123456789\u2069"_s)},
    };
    for (const auto& [assignments, expected] : cases) {
        const bool clause = expected.isEmpty() || expected.startsWith(u' ');
        EXPECT_EQ(whereOf(assignments), clause ? u" Where (1 > 0)"_s + expected : expected)
            << assignments.toStdString();
    }

    MailingOptions agents;
    agents.agents = {{u"ללא"_s, -1}, {u"דנה"_s, 7}};
    for (const auto& [index, expected] : {std::pair{-1, kNoAgent},
                                          {0, u" Where (1 > 0) AND OCRD.SlpCode = -1"_s},
                                          {1, u" Where (1 > 0) AND OCRD.SlpCode = 7"_s},
                                          {2, kNoAgent}}) {
        agents.agentIndex = index;
        EXPECT_EQ(whereOf(u"ChkAgent=1"_s, {}, agents), expected) << "agent entry " << index;
    }

    SessionState state;
    state.SelCardGroups = {CardGroupSel{}, CardGroupSel{100, true}, CardGroupSel{101, false}, CardGroupSel{103, true}};
    EXPECT_EQ(whereOf(u"ChkCatCode=1|cmbCS=0"_s, state),
              u" Where (1 > 0) AND OCRD.CardType = 'C' AND (GroupCode=100 OR GroupCode=103)"_s);
    state.QryGroupSel[1] = state.QryGroupSel[64] = true;
    EXPECT_EQ(whereOf(u"chkQryGroup=1"_s, state), u" Where (1 > 0) And (OCRD.QryGroup1='Y' AND OCRD.QryGroup64='Y')"_s)
        << "the relation is AND until one is chosen";
    state.QryGroupRelation = u"OR"_s;
    EXPECT_EQ(BuildQryGroupCriteria(state), u" And (OCRD.QryGroup1='Y' OR OCRD.QryGroup64='Y')"_s);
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
    options.sqlWhere = true;
    for (const auto& [condition, message] : cases) {
        options.sqlWhereText = condition;
        EXPECT_EQ(whereOf(QString(), {}, options),
                  message.isEmpty() ? u" Where (1 > 0) And ("_s + condition + u')' : message)
            << condition.left(80).toStdString();
    }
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
    for (const auto& [text, expected] : read)
        EXPECT_EQ(date(text), expected) << text.toStdString();
    for (const QString& text :
         {u"2004-06-15"_s, QString(), u"1/-1/05"_s, u"+1/1/05"_s, u"1/1/"_s, u"1/1/0x5"_s, u"123/05"_s, u"31/02/2024"_s,
          u"29/02/2023"_s, u"32/12/2004"_s, u"1/13/2004"_s, u"0/1/2004"_s, u"1/0/2004"_s}) {
        EXPECT_EQ(
            failureOf([&] { date(text); }),
            u"התאריך \"%1\" בשדה \"מתאריך\" אינו תקין. יש לכתוב תאריך קיים בצורה יום/חודש/שנה, למשל 15/06/2004."_s.arg(
                isolated(text)))
            << text.toStdString();
    }
    for (const auto& [typed, year] :
         {std::pair{u"15/6/204"_s, 204}, {u"31/12/1752"_s, 1752}, {u"1/1/10000"_s, 10000}}) {
        EXPECT_EQ(failureOf([&, text = typed] { date(text); }),
                  u"השנה %1 בתאריך \"%2\" בשדה \"מתאריך\" מחוץ לשנים שמסד הנתונים שומר: 1753 עד 9999. יש לתקן את "
                  "התאריך."_s.arg(year)
                      .arg(isolated(typed)));
    }
}

// The SELECT list (whole; or "~" and a part it holds, "!" and a part it lacks) and the ORDER BY
// (when given) of options ("Control=value|..."), for a kind at a schema level, for a document
// type, with or without details.
TEST(StatementText, SelectListsAndOrdersFollowKindSourceLevelJoinAndSort)
{
    const QString checks = u"ChkDates=1|TxtFromDate=1/1/05|TxtToDate=1/1/05|CmbDocType=6|ChkAddressBySQL=1|"
                           "txtSQLAddress=OCRD.Notes|CmbSortBy=1"_s;
    const QString field4 = u"chkFaxField_4=1|txtFaxExpr_4=OCRD.Phone2"_s;
    const QString byCity = u"CmbSortBy=2|cmbAddressFrom=0"_s;
    const QString byMobile = u"CmbSortBy=5|CmbSortDir=-1"_s;
    const struct {
        QString options;
        short kind, level;
        int doc;
        bool details;
        QString select, orderBy;
    } cases[] = {
        {u"cmbAddressFrom=0|CmbSortBy=4"_s, kLabels, 0, 0, true,
         u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName, OCRD.MailAddres, OCRD.MailCounty, OCRD.MailCity, "
         "OCRD.MailZipCod, OCPR.Name Attn, OCPR.Notes1 Department, OCPR.Address CntctAddrs, '' MailBlock, "
         "'' MailState, OCRD.MailCountr MailCountry FROM OCRD LEFT JOIN OCPR ON (OCPR.CardCode = "
         "OCRD.CardCode AND OCPR.Name = OCRD.CntctPrsn )"_s,
         u" ORDER BY OCPR.Name ASC, OCRD.MailZipCod ASC"_s},
        // The address source and the schema level choose the address columns and the tables of names.
        {u"cmbAddressFrom=1"_s, kLabels, 0, 0, true,
         u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName, OCRD.Address MailAddres, OCRD.County MailCounty, OCRD.City "
         "MailCity, OCRD.ZipCode MailZipCod, OCPR.Name Attn, OCPR.Notes1 Department, OCPR.Address As CntctAddrs, '' "
         "MailBlock, '' MailState, OCRD.Country MailCountry FROM OCRD LEFT JOIN OCPR ON (OCPR.CardCode = "
         "OCRD.CardCode AND OCPR.Name = OCRD.CntctPrsn )"_s,
         QString()},
        {QString(), kLabels, 1, 0, true,
         u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName, OCRD.MailAddres, OCRD.MailCounty, OCRD.MailCity, "
         "OCRD.MailZipCod, OCPR.Name Attn, OCPR.Notes1 Department, OCPR.Address CntctAddrs, OCRD.MailBlock, OCST.Name "
         "MailState, OCRY.Name MailCountry FROM OCRD LEFT JOIN OCPR ON (OCPR.CardCode = OCRD.CardCode AND OCPR.Name = "
         "OCRD.CntctPrsn ) LEFT JOIN OCRY ON (OCRY.Code = OCRD.MailCountr) LEFT JOIN OCST ON (OCST.Code = "
         "OCRD.State2 AND OCST.Country = OCRD.MailCountr)"_s,
         QString()},
        {u"ChkDates=1|TxtFromDate=1/1/05|TxtToDate=1/1/05|CmbDocType=0"_s, kLabels, 1, 0, true,
         u"SELECT DISTINCT OCRD.CardCode, OINV.CardName As CardName, OINV.Address MailAddres, '' MailCounty, '' "
         "MailCity, '' MailZipCod, OCPR.Name Attn, OCPR.Notes1 Department, OCPR.Address As CntctAddrs FROM (OCRD "
         "INNER JOIN OINV ON OCRD.CardCode = OINV.CardCode) LEFT JOIN OCPR ON (OCPR.CardCode = OINV.CardCode And "
         "OCPR.CntctCode = OINV.CntctCode) LEFT JOIN OCRY ON (OCRY.Code = OCRD.MailCountr) LEFT JOIN OCST ON "
         "(OCST.Code = OCRD.State2 AND OCST.Country = OCRD.MailCountr)"_s,
         QString()},
        // The address expression stands only when switched on and given.
        {u"cmbAddressFrom=0|txtSQLAddress=OCRD.Notes"_s, kLabels, 1, 0, true, u"~OCRD.CardName, OCRD.MailAddres, "_s,
         QString()},
        {u"cmbAddressFrom=0|ChkAddressBySQL=1|txtSQLAddress=OCRD.Notes"_s, kLabels, 1, 0, true,
         u"~OCRD.CardName, OCRD.Notes As MailAddres, "_s, QString()},
        {u"cmbAddressFrom=0|ChkAddressBySQL=1|txtSQLAddress=  "_s, kLabels, 1, 0, true,
         u"~OCRD.CardName, OCRD.MailAddres, "_s, QString()},
        {QString(), kCardList, 1, 0, false,
         u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName FROM OCRD LEFT JOIN OCPR ON (OCPR.CardCode = OCRD.CardCode "
         "AND OCPR.Name = OCRD.CntctPrsn )"_s,
         QString()},
        {u"ChkAllContact=1|cmbAddressFrom=1|LblDept=1"_s, kLetters, 1, 0, true,
         u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName, OCRD.Address MailAddres, OCRD.County MailCounty, OCRD.City "
         "MailCity, OCRD.ZipCode MailZipCod, OCPR.Name Attn, OCPR.Position Department, OCPR.Address As CntctAddrs, "
         "OCRD.Block MailBlock, OCST.Name MailState, OCRY.Name MailCountry FROM OCRD LEFT JOIN OCPR ON (OCPR.CardCode "
         "= OCRD.CardCode ) LEFT JOIN OCRY ON (OCRY.Code = OCRD.Country) LEFT JOIN OCST ON (OCST.Code = OCRD.State1 "
         "AND OCST.Country = OCRD.Country)"_s,
         QString()},
        // The name key is the column the list takes the name from.
        {checks, kLabels, -1, 6, true,
         u"SELECT DISTINCT OCRD.CardCode, OCHO.VendorName As CardName, OCRD.Notes As MailAddres, '' MailCounty, '' "
         "MailCity, '' MailZipCod, OCPR.Name Attn, OCPR.Notes1 Department, OCPR.Address As CntctAddrs FROM (OCRD "
         "INNER JOIN OCHO ON OCRD.CardCode = OCHO.VendorCode) LEFT JOIN OCPR ON (OCPR.CardCode = OCRD.CardCode AND "
         "OCPR.Name = OCRD.CntctPrsn)"_s,
         u" ORDER BY OCHO.VendorName ASC"_s},
        {field4, kFax, 1, 0, false,
         u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName, OCRD.Fax, OCRD.Phone1, OCPR.Name AS Attn, OCPR.Name AS "
         "CName, OCPR.Fax AS CFax, OCPR.Position, OCPR.Notes1, OCPR.Notes2, OCRD.Phone2 As Field4 FROM OCRD LEFT "
         "JOIN OCPR ON (OCPR.CardCode = OCRD.CardCode AND OCPR.Name = OCRD.CntctPrsn )"_s,
         QString()},
        // Every contact of the card where all are asked for; no merge fields but the fax's and the letter's.
        {u"ChkAllContact=1|"_s + field4, kEmail, 1, 0, false,
         u"SELECT DISTINCT OCRD.CardCode, OCRD.CardName, OCRD.E_Mail AS EMail, OCPR.Name As Attn, OCPR.Name AS CName, "
         "OCPR.E_MailL AS CMail FROM OCRD LEFT JOIN OCPR ON (OCPR.CardCode = OCRD.CardCode )"_s,
         QString()},
        {QString(), 7, 1, 0, false,
         u" FROM OCRD LEFT JOIN OCPR ON (OCPR.CardCode = OCRD.CardCode AND OCPR.Name = OCRD.CntctPrsn )"_s, QString()},
        // A sort key outside the list is selected, so that the database accepts the order.
        {byCity, kCardList, 1, 0, false, u"~, OCRD.MailCity AS SortKey1 FROM"_s, u" ORDER BY SortKey1 ASC"_s},
        {byCity, kLabels, 1, 0, true, u"!SortKey"_s, u" ORDER BY OCRD.MailCity ASC"_s},
        {byMobile, kLabels, 1, 0, true, u"~, OCPR.Cellolar AS SortKey1, OCRD.Cellular AS SortKey2 FROM"_s,
         u" ORDER BY SortKey1 , SortKey2 "_s},
        {byMobile, kMobiles, 1, 0, true, u"!SortKey"_s, u" ORDER BY OCPR.Cellolar , OCRD.Cellular "_s},
        // The card list never gains a contact column (one row per card); user expressions hide no key.
        {u"ChkAllContact=1|CmbSortBy=4"_s, kCardList, 1, 0, false, u"~, OCRD.MailZipCod AS SortKey1 FROM"_s,
         u" ORDER BY SortKey1 ASC"_s},
        {u"ChkAllContact=1|CmbSortBy=5"_s, kCardList, 1, 0, false, u"!OCPR.Cellolar"_s, u" ORDER BY SortKey1 ASC"_s},
        {u"CmbSortBy=5|chkFaxField_4=1|txtFaxExpr_4='+' + OCRD.Cellular"_s, kFax, 1, 0, false,
         u"~OCRD.Cellular AS SortKey2"_s, QString()},
        {byMobile + u"|ChkAddressBySQL=1|txtSQLAddress=OCRD.Cellular"_s, kLabels, 1, 0, true,
         u"~OCRD.Cellular AS SortKey2"_s, u" ORDER BY SortKey1 , SortKey2 "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.toStdString() + ", kind " + std::to_string(c.kind));
        const MailingOptions options = optionsWith(c.options.split(u'|', Qt::SkipEmptyParts));
        const QString select = BuildSelect(options, c.level, c.doc, c.details, c.kind);
        if (c.select.startsWith(u'~'))
            EXPECT_TRUE(select.contains(c.select.mid(1))) << select.toStdString();
        else if (c.select.startsWith(u'!'))
            EXPECT_FALSE(select.contains(c.select.mid(1))) << select.toStdString();
        else
            EXPECT_EQ(select, c.select);
        if (!c.orderBy.isEmpty()) {
            EXPECT_EQ(BuildOrderBy(options, c.level, c.doc, c.details, c.kind), c.orderBy);
        }
    }
    const MailingOptions blankField5 = optionsWith({u"chkFaxField_5=1"_s, u"txtFaxExpr_5= "_s});
    EXPECT_EQ(failureOf([&] { BuildSelect(blankField5, 1, 0, true, kLetters); }),
              u"שדה המיזוג Field5 מסומן, אבל לא נכתב לו ביטוי SQL. יש לכתוב ביטוי בשורה שלו או לבטל את הסימון."_s);
    EXPECT_NO_THROW(BuildSelect(blankField5, 1, 0, true, kLabels)) << "no merge fields but the fax's and the letter's";
}

TEST(SelectedCards, TheListIsExactCaseSensitiveAndKeepsDuplicates)
{
    SessionState state;
    EXPECT_FALSE(IsSelectedCard(state, u"C0001"_s));
    EXPECT_FALSE(selectionFilterOn(state, true)) << "an empty list filters nothing";
    replaceSelectedCards(state, {u"C0001"_s, u"C0002"_s, u"C0001"_s});
    EXPECT_EQ(state.WantedCrdCount(), 3);
    const auto selected = selectedCardTest(state);
    for (const QString& code : {u"C0002"_s, u"c0001"_s, u"C0001 "_s}) {
        EXPECT_EQ(IsSelectedCard(state, code), code == u"C0002"_s) << code.toStdString();
        EXPECT_EQ(selected(code), code == u"C0002"_s) << code.toStdString();
    }
    EXPECT_TRUE(selectionFilterOn(state, true));
    EXPECT_FALSE(selectionFilterOn(state, false));
    replaceSelectedCards(state, {});
    EXPECT_FALSE(selectionFilterOn(state, true));
}

}  // namespace
}  // namespace pelmar::test
