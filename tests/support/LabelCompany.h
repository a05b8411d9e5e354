#pragma once

#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/OutputRun.h"

namespace pelmar::test {

// Five cards written by hand, on the embedded engine, for byte-exact outputs:
// C1 Hebrew with a contact and a contact address; C2 English with "&" and "<" in its name;
// C3 a 40-character name, no mailing address, a Hebrew city; C4 no address at all; C5 no contact.
inline QStringList labelCards()
{
    const auto card = [](QVariantMap values) { return insertRow(QStringLiteral("OCRD"), values); };
    const auto contact = [](QVariantMap values) { return insertRow(QStringLiteral("OCPR"), values); };
    using namespace Qt::StringLiterals;
    return {
        insertRow(u"OCRY"_s, {{u"Code"_s, u"IL"_s}, {u"Name"_s, u"ישראל"_s}}),
        insertRow(u"OCRG"_s, {{u"GroupCode"_s, 100}, {u"GroupName"_s, u"לקוחות"_s}, {u"GroupType"_s, u"C"_s}}),
        insertRow(u"OCQG"_s, {{u"GroupCode"_s, 7}, {u"GroupName"_s, u"שבע"_s}}),
        insertRow(u"OCQG"_s, {{u"GroupCode"_s, 3}, {u"GroupName"_s, u"שלוש & <ג>"_s}}),
        insertRow(u"CRD1"_s,
                  {{u"CardCode"_s, u"C1"_s},
                   {u"Address"_s, u"ראשית"_s},
                   {u"AdresType"_s, u"B"_s},
                   {u"Street"_s, u"הרצל 1"_s},
                   {u"City"_s, u"חיפה"_s},
                   {u"Country"_s, u"IL"_s}}),
        card({{u"CardCode"_s, u"C1"_s},       {u"CardName"_s, u"אבג בע\"מ"_s},
              {u"CardType"_s, u"C"_s},        {u"CntctPrsn"_s, u"משה"_s},
              {u"MailAddres"_s, u"הרצל 1"_s}, {u"MailCity"_s, u"חיפה"_s},
              {u"MailZipCod"_s, u"12345"_s},  {u"MailBlock"_s, u"גוש 5"_s},
              {u"MailCounty"_s, u"צפון"_s},   {u"MailCountr"_s, u"IL"_s},
              {u"Cellular"_s, u"050-123"_s},  {u"GroupCode"_s, 100},
              {u"QryGroup3"_s, u"Y"_s},       {u"QryGroup7"_s, u"Y"_s},
              {u"QryGroup8"_s, u"N"_s},       {u"E_Mail"_s, u"info@c1.co.il"_s},
              {u"Fax"_s, u"04-1234567"_s},    {u"Address"_s, u"הרצל 1"_s},
              {u"City"_s, u"חיפה"_s},         {u"Country"_s, u"IL"_s}}),
        contact({{u"CntctCode"_s, 1},
                 {u"CardCode"_s, u"C1"_s},
                 {u"Name"_s, u"משה"_s},
                 {u"Notes1"_s, u"רכש"_s},
                 {u"Position"_s, u"מנהל"_s},
                 {u"Address"_s, u"רחוב הגפן 5,עכו"_s},
                 {u"Cellolar"_s, u"052-999"_s},
                 {u"E_MailL"_s, u""_s},
                 {u"Tel1"_s, u"04-5555555"_s}}),
        card({{u"CardCode"_s, u"C2"_s},
              {u"CardName"_s, u"Smith & <Sons>"_s},
              {u"CardType"_s, u"C"_s},
              {u"CntctPrsn"_s, u"ABC"_s},
              {u"MailAddres"_s, u"12 Main St"_s},
              {u"MailCity"_s, u"Springfield"_s},
              {u"MailZipCod"_s, u"999"_s},
              {u"GroupCode"_s, 100},
              {u"Address"_s, u"12 Main St"_s},
              {u"Cellular"_s, u"050-222"_s},
              {u"City"_s, u"Springfield"_s}}),
        contact({{u"CntctCode"_s, 2},
                 {u"CardCode"_s, u"C2"_s},
                 {u"Name"_s, u"ABC"_s},
                 {u"Notes1"_s, u"DEF"_s},
                 {u"Address"_s, u"PO 5"_s},
                 {u"Cellolar"_s, u""_s},
                 {u"E_MailL"_s, u"abc@smith.com"_s},
                 {u"Fax"_s, u"+1 555"_s}}),
        card({{u"CardCode"_s, u"C3"_s},
              {u"CardName"_s, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"_s},
              {u"CardType"_s, u"S"_s},
              {u"MailCity"_s, u"תל אביב"_s}}),
        card({{u"CardCode"_s, u"C4"_s},
              {u"CardName"_s, u"Null Address Co"_s},
              {u"CardType"_s, u"C"_s},
              {u"GroupCode"_s, 100}}),
        card({{u"CardCode"_s, u"C5"_s},
              {u"CardName"_s, u"חמש"_s},
              {u"CardType"_s, u"L"_s},
              {u"MailCity"_s, u"עכו"_s},
              {u"MailZipCod"_s, u"55"_s},
              {u"Cellular"_s, u"054 777"_s},
              {u"GroupCode"_s, 100}}),
    };
}

// Kept out of the label company: a card of an unknown type whose code holds an apostrophe, and a
// card with a mailing address but no address.
inline QStringList oddCards()
{
    using namespace Qt::StringLiterals;
    return {insertRow(
                u"OCRD"_s,
                {{u"CardCode"_s, u"X'1"_s}, {u"CardName"_s, u"אחר"_s}, {u"CardType"_s, u"X"_s}, {u"GroupCode"_s, 100}}),
            insertRow(u"OCRD"_s,
                      {{u"CardCode"_s, u"M1"_s},
                       {u"CardName"_s, u"דואר בלבד"_s},
                       {u"CardType"_s, u"C"_s},
                       {u"GroupCode"_s, 100},
                       {u"MailAddres"_s, u"ת.ד. 7"_s},
                       {u"MailCity"_s, u"עכו"_s}})};
}

// Runs connected to the hand-made company (and its older-schema twin "older"), with the options
// of an empty settings store, the mailing address chosen.
class LabelCompanyTest : public OutputRunTest {
protected:
    void SetUp() override
    {
        OutputRunTest::SetUp();
        connectTo(QStringLiteral("labels"), labelCards());
        engine->createDatabase(QStringLiteral("older"), handMadeCompany(61000, labelCards() + oddCards()));
        options.addressFrom = 0;
    }

    // Ticks exactly the given label lines.
    void lines(std::initializer_list<int> enabled)
    {
        options.useTitle.fill(false);
        for (int line : enabled)
            options.useTitle[line] = true;
    }
};

}  // namespace pelmar::test
