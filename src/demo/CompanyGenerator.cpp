/*
 * Builds a synthetic company from a seed and streams its rows to a RowSink. Lookup tables come
 * first, then for each card its OCRD row followed by its contacts, addresses, documents and
 * document lines. All randomness comes from one SplitMix64 generator used in a fixed order, so the
 * same options give the same rows, and adding, removing or reordering any roll shifts every value
 * after it. Each row lists its values in the column order companyTables() defines for that table.
 * Many values are Null or empty, or hold quotes, angle brackets or line breaks.
 */
#include "demo/CompanyGenerator.h"

#include "demo/CompanySchema.h"

#include <QDate>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// SplitMix64: small, fast and the same on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Takes the remainder, so n must be positive; below(10) gives 0 to 9.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // True for percent of the 100 possible rolls: chance(30) is true on rolls 0 to 29.
    bool chance(int percent) { return below(100) < percent; }
    template <typename List>
    auto pick(const List& list)
    {
        // The list must not be empty, because below() takes the remainder by its size.
        return list.at(below(static_cast<int>(list.size())));
    }
    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + below(10));
        return text;
    }

private:
    std::uint64_t state_;
};

const QStringList kHebrewLast = {u"כהן"_s,    u"לוי"_s,   u"מזרחי"_s,   u"פרץ"_s,    u"ביטון"_s, u"אברהם"_s,
                                 u"פרידמן"_s, u"שפירא"_s, u"גולדברג"_s, u"אזולאי"_s, u"חדד"_s,   u"רוזנברג"_s};
const QStringList kHebrewFirst
    = {u"משה"_s, u"יוסי"_s, u"דנה"_s, u"רונית"_s, u"אבי"_s, u"מיכל"_s, u"נועה"_s, u"דוד"_s, u"שרה"_s, u"איתן"_s};
const QStringList kHebrewSuffix = {u"בע\"מ"_s, u"ובניו"_s, u"שיווק והפצה"_s, u"תעשיות"_s, u"סחר"_s};
const QStringList kEnglishLast
    = {u"Smith"_s, u"Johnson"_s, u"Brown"_s, u"Miller"_s, u"Davis"_s, u"Wilson"_s, u"Taylor"_s, u"Clark"_s};
const QStringList kEnglishFirst = {u"John"_s, u"Mary"_s, u"Robert"_s, u"Linda"_s, u"James"_s, u"Susan"_s};
const QStringList kEnglishSuffix = {u"Ltd"_s, u"Trading"_s, u"& Co"_s, u"Industries"_s, u"Imports"_s};
const QStringList kHebrewCities
    = {u"חיפה"_s, u"תל אביב"_s, u"ירושלים"_s, u"באר שבע"_s, u"נתניה"_s, u"קריית שמונה"_s, u"ראשון לציון"_s, u"עכו"_s};
const QStringList kEnglishCities = {u"Springfield"_s, u"London"_s, u"New York"_s, u"Berlin"_s, u"Boston"_s};
const QStringList kHebrewStreets = {u"הרצל"_s, u"ויצמן"_s, u"הגפן"_s, u"בן גוריון"_s, u"ז'בוטינסקי"_s};
const QStringList kEnglishStreets = {u"Main St"_s, u"High Street"_s, u"Oak Ave"_s, u"Church Rd"_s};
const QStringList kPositions = {u"מנהל רכש"_s, u"מנכ\"ל"_s, u"Purchasing Manager"_s, u"CFO"_s, u"מזכירה"_s};
const QStringList kDepartments = {u"הנהלת חשבונות"_s, u"רכש"_s, u"Sales"_s, u"שיווק"_s};
const QStringList kForeignCountries = {u"US"_s, u"GB"_s, u"DE"_s};

struct Sales {
    int code;
    QVariant name;
};

struct DocumentType {
    const char16_t* table;
    bool lines;
    bool suppliersOnly;
};

const std::array<DocumentType, 9> kDocumentTypes = {{{u"OINV", true, false},
                                                     {u"ORIN", true, false},
                                                     {u"ODLN", false, false},
                                                     {u"OPOR", false, true},
                                                     {u"OQUT", false, false},
                                                     {u"ORCT", false, false},
                                                     {u"OCHO", false, true},
                                                     {u"OVPM", false, true},
                                                     {u"OCRV", false, false}}};

// The same Null form that SqliteStatement::value() returns for SQLITE_NULL.
QVariant null()
{
    return QVariant(QMetaType::fromType<QString>());
}

class Generator {
public:
    Generator(const CompanyOptions& options, RowSink& sink) : options_(options), sink_(sink), random_(options.seed) {}

    void run()
    {
        writeLookups();
        for (int i = 1; i <= options_.cards; ++i)
            writeCard(i);
    }

private:
    void add(const QString& table, const QVariantList& values) { sink_.add(tableNamed(table), values); }

    void writeLookups()
    {
        // The Version value depends only on schemaLevel: 900045 for level 1, 61012 for any other
        // level.
        add(u"CINF"_s, {options_.companyName, options_.schemaLevel == 1 ? 900045 : 61012});
        const QList<std::tuple<int, QString, QString>> groups
            = {{100, u"לקוחות רגילים"_s, u"C"_s}, {101, u"לקוחות VIP"_s, u"C"_s}, {102, u"סיטונאים"_s, u"C"_s},
               {103, u"Export"_s, u"C"_s},        {104, u"מוסדות"_s, u"C"_s},     {105, u"ספקים מקומיים"_s, u"S"_s},
               {106, u"ספקי חו\"ל"_s, u"S"_s},    {107, u"קבלני משנה"_s, u"S"_s}, {108, u""_s, u"S"_s}};
        // Codes 100 to 104 are customer groups and 105 to 108 supplier groups, the ranges
        // writeCard() draws from; 108 has an empty name.
        for (const auto& [code, name, type] : groups)
            add(u"OCRG"_s, {code, name, type});
        for (int n = 1; n <= options_.properties; ++n)
            add(u"OCQG"_s, {n, n == 13 ? QString() : u"מאפיין %1"_s.arg(n)});
        const QList<Sales> sales = {{-1, u"-ללא איש מכירות-"_s},
                                    {1, u"דנה לוי"_s},
                                    {2, u"יוסי כהן"_s},
                                    {3, u"  Mark Smith  "_s},
                                    {4, u""_s},
                                    {5, u"רונית אברהם"_s},
                                    {6, null()},
                                    {7, u"O'Neil & <Partners>"_s}};
        // The salespeople include a negative code, padded, empty and Null names, and a name with a
        // quote, an ampersand and angle brackets.
        for (const Sales& employee : sales)
            add(u"OSLP"_s, {employee.code, employee.name});
        add(u"OCRY"_s, {u"IL"_s, u"ישראל"_s});
        add(u"OCRY"_s, {u"US"_s, u"United States"_s});
        add(u"OCRY"_s, {u"GB"_s, u"United Kingdom"_s});
        add(u"OCRY"_s, {u"DE"_s, u"Germany"_s});
        add(u"OCST"_s, {u"NY"_s, u"US"_s, u"New York"_s});
        add(u"OCST"_s, {u"CA"_s, u"US"_s, u"California"_s});
    }

    // Two picks joined; the picks are sequenced so that a seed gives the same data everywhere.
    QString joined(const QStringList& first, const QStringList& second)
    {
        const QString a = random_.pick(first);
        const QString b = random_.pick(second);
        return a + u' ' + b;
    }

    QString personName(bool hebrew)
    {
        return hebrew ? joined(kHebrewFirst, kHebrewLast) : joined(kEnglishFirst, kEnglishLast);
    }

    QString cardName(int i, bool hebrew)
    {
        // The fixed names are checked before any roll, so those cards use no random number for
        // their name; for i = 3127 (53 × 59) the first check wins.
        if (i % 53 == 0)
            return u"O'Brien & Sons <Ltd>"_s;
        if (i % 59 == 0)
            return u"חברת הסחר והשיווק הבינלאומית של הצפון בע\"מ"_s;
        // Otherwise 30 percent of cards are named like a person, and the rest as a surname with a
        // company suffix.
        if (random_.chance(30))
            return personName(hebrew);
        return hebrew ? joined(kHebrewLast, kHebrewSuffix) : joined(kEnglishLast, kEnglishSuffix);
    }

    QVariant phone(int nullPercent, const QString& areaPrefix)
    {
        // One roll decides the kind: with nullPercent 10, rolls 0 to 9 give Null, 10 to 14 an
        // empty string, and 15 to 99 a number in one of four layouts.
        const int roll = random_.below(100);
        if (roll < nullPercent)
            return null();
        if (roll < nullPercent + 5)
            return QString();
        switch (random_.below(4)) {
        case 0: return areaPrefix + u'-' + random_.digits(7);
        case 1: {
            const QString exchange = random_.digits(3);
            return areaPrefix + u' ' + exchange + u' ' + random_.digits(4);
        }
        // The international form drops the prefix's leading zero: "04" becomes "+972-4-" followed
        // by seven digits.
        case 2: return u"+972-"_s + areaPrefix.mid(1) + u'-' + random_.digits(7);
        default: return areaPrefix + random_.digits(7);
        }
    }

    // The mobile prefix, 051 to 059, is rolled as the argument, before phone() makes its own
    // rolls.
    QVariant mobile(int nullPercent) { return phone(nullPercent, u"05"_s + QString::number(random_.below(9) + 1)); }

    QVariant email(const QString& local, int nullPercent)
    {
        // With nullPercent 15: rolls 0 to 14 give Null, 15 to 18 an empty string, 19 to 21 a
        // placeholder without an at sign, and the rest an address.
        const int roll = random_.below(100);
        if (roll < nullPercent)
            return null();
        if (roll < nullPercent + 4)
            return QString();
        if (roll < nullPercent + 7)
            return u"no-address-given"_s;
        return local + u'@' + random_.pick(QStringList{u"example.co.il"_s, u"mail.example.com"_s});
    }

    struct Place {
        QVariant street;
        QString city;
        QString zip;
        QString county;
        QString country;
        QVariant state;
        QVariant block;
    };

    Place place(bool hebrew)
    {
        Place p;
        // The house number is rolled in its own statement, before the street pick in either
        // branch.
        const int number = random_.below(120) + 1;
        p.street = hebrew ? random_.pick(kHebrewStreets) + u' ' + QString::number(number)
                          : QString::number(number) + u' ' + random_.pick(kEnglishStreets);
        p.city = hebrew ? random_.pick(kHebrewCities) : random_.pick(kEnglishCities);
        p.zip = random_.digits(hebrew ? 7 : 5);
        p.county = hebrew ? u"מחוז "_s + random_.pick(QStringList{u"הצפון"_s, u"המרכז"_s, u"הדרום"_s}) : u"North"_s;
        p.country = hebrew ? u"IL"_s : random_.pick(kForeignCountries);
        // The state is rolled only for US addresses; other countries get Null without a roll,
        // while the block roll happens for every place.
        p.state = p.country == u"US"_s ? QVariant(random_.pick(QStringList{u"NY"_s, u"CA"_s})) : null();
        p.block = random_.chance(30) ? QVariant(u"גוש "_s + random_.digits(4)) : null();
        return p;
    }

    void writeCard(int i)
    {
        const int typeRoll = random_.below(10);
        // A roll of 0 to 6 makes a customer, 7 or 8 a supplier, and 9 an L card.
        const QString type = typeRoll < 7 ? u"C"_s : typeRoll < 9 ? u"S"_s : u"L"_s;
        // The code pads i to seven digits, so card 5 of type C is C0000005; every 211th card gets
        // an apostrophe after the type, as in C'0000211.
        const QString code = (i % 211 == 0 ? type + u'\'' : type) + u"%1"_s.arg(i, 7, 10, QChar(u'0'));
        const bool hebrew = random_.below(3) != 0;
        const QString name = cardName(i, hebrew);
        // Suppliers draw groups 105 to 108, and all other types draw 100 to 104, matching the
        // group types written in writeLookups().
        const int group = type == u"S"_s ? 105 + random_.below(4) : 100 + random_.below(5);

        const int contactCount = random_.below(5);
        QList<int> contactCodes;
        QStringList contactNames;
        for (int k = 0; k < contactCount; ++k) {
            // lastContact_ runs across all cards, so contact codes start at 1 and are unique in
            // the whole company.
            contactCodes << ++lastContact_;
            // Because of ||, the 20 percent roll happens only for non-Hebrew cards, which changes
            // how many rolls such a card uses.
            contactNames << personName(hebrew || random_.chance(20));
        }
        QVariant mainContact = contactNames.isEmpty() ? null() : QVariant(contactNames.first());
        // The 15 percent roll is made only when there are two or more contacts; on success the
        // last contact becomes the main one.
        if (contactNames.size() > 1 && random_.chance(15))
            mainContact = contactNames.last();

        const Place bill = place(hebrew);
        Place mail = bill;
        // Rolls 0 to 19 give a separate mail place, 90 to 94 drop the mail street, and 95 to 99
        // drop both street and city; any other roll copies the bill address.
        const int mailRoll = random_.below(100);
        if (mailRoll < 20)
            mail = place(hebrew);
        QVariant mailStreet = mail.street;
        QVariant mailCity = mail.city;
        if (mailRoll >= 90) {
            mailStreet = null();
            if (mailRoll >= 95)
                mailCity = null();
        }
        QVariant billStreet = random_.chance(5) ? null() : bill.street;
        // The chance is rolled first on every card, before the Null test; a street that is kept
        // then gets a CRLF and a second line.
        if (random_.chance(5) && !mailStreet.isNull())
            mailStreet = mailStreet.toString() + u"\r\n"_s + u"קומה 2"_s;

        // Values follow cardColumns() in order; a braced list is evaluated left to right, so the
        // many rolls inside it keep a fixed order under any compiler.
        QVariantList row = {code,
                            name,
                            random_.chance(50) ? QVariant(u"Foreign %1"_s.arg(i)) : null(),
                            type,
                            group,
                            mainContact,
                            billStreet,
                            bill.zip,
                            bill.city,
                            bill.county,
                            bill.country,
                            bill.state,
                            bill.block,
                            mailStreet,
                            mail.zip,
                            mailCity,
                            mail.county,
                            mail.country,
                            mail.state,
                            mail.block,
                            phone(10, u"04"_s),
                            phone(50, u"03"_s),
                            mobile(20),
                            phone(40, u"04"_s),
                            email(u"info%1"_s.arg(i), 15),
                            random_.pick(QList<int>{-1, 1, 2, 3, 5, 7}),
                            random_.digits(9),
                            random_.chance(70) ? null() : QVariant(u"הערה לכרטיס %1"_s.arg(i)),
                            null()};
        // The 64 property flags come last, each Y on a one-in-eight roll, matching QryGroup1 to
        // QryGroup64.
        for (int n = 1; n <= 64; ++n)
            row << (random_.below(8) == 0 ? u"Y"_s : u"N"_s);
        add(u"OCRD"_s, row);

        // The dependent rows follow the card row, so the sink receives a card before any row that
        // refers to it.
        for (int k = 0; k < contactCount; ++k)
            writeContact(code, contactCodes[k], contactNames[k], hebrew);
        writeAddressRows(code, bill, mail, billStreet);
        writeDocuments(code, name, type, contactCodes);
    }

    void writeContact(const QString& card, int contactCode, const QString& name, bool hebrew)
    {
        QVariant address = null();
        const int roll = random_.below(100);
        // Rolls 0 to 24 give a street and city joined by a comma, 25 to 29 a fixed post-box text,
        // and the rest Null.
        if (roll < 25) {
            const Place p = place(hebrew);
            address = p.street.toString() + u',' + p.city;
        } else if (roll < 30) {
            address = u"ת.ד 5"_s;
        }
        add(u"OCPR"_s,
            {contactCode, card, name, random_.chance(30) ? null() : QVariant(random_.pick(kPositions)), address,
             phone(20, u"04"_s), phone(70, u"04"_s), mobile(30), phone(60, u"04"_s),
             email(u"contact%1"_s.arg(contactCode), 30), phone(90, u"077"_s),
             random_.chance(30) ? null() : QVariant(random_.pick(kDepartments)),
             random_.chance(80) ? null() : QVariant(u"הערה"_s)});
    }

    void writeAddressRows(const QString& card, const Place& bill, const Place& mail, const QVariant& billStreet)
    {
        // 15 percent of cards get no CRD1 rows at all.
        if (random_.chance(15))
            return;
        // The bill row reuses billStreet, so it is Null exactly when the card's Address is; the
        // ship row takes mail.street as placed, without the card's Null or added line, and the two
        // rows differ in Address and AdresType, so their keys never clash.
        add(u"CRD1"_s,
            {card, u"כתובת ראשית"_s, u"B"_s, billStreet, bill.block, bill.city, bill.zip, bill.county, bill.state,
             bill.country});
        if (random_.chance(50))
            add(u"CRD1"_s,
                {card, u"משלוח"_s, u"S"_s, mail.street, mail.block, mail.city, mail.zip, mail.county, mail.state,
                 mail.country});
    }

    void writeDocuments(const QString& card, const QString& name, const QString& type, const QList<int>& contacts)
    {
        const int count = random_.below(6);
        for (int k = 0; k < count; ++k) {
            const DocumentType& document = kDocumentTypes[random_.below(static_cast<int>(kDocumentTypes.size()))];
            // A document whose supplier flag does not match the card's role is skipped on 80
            // percent of rolls, for example OPOR for a customer or OINV for a supplier; L cards
            // count as non-suppliers, and the chance is rolled only on a mismatch.
            if (document.suppliersOnly != (type == u"S"_s) && random_.chance(80))
                continue;
            const QString table = QString::fromUtf16(document.table);
            // Entries are counted per table from 1, and DocNum is 1000 more, so the first OINV has
            // entry 1 and number 1001.
            const int entry = ++lastEntry_[table];
            // One roll a statement: the order of a call's arguments is the compiler's choice, and the
            // same seed must give the same company whichever compiler built the program.
            const int day = random_.below(28) + 1;
            const int month = random_.below(12) + 1;
            // Days stop at 28, so every month gives a valid date.
            const QDate date(2003 + random_.below(23), month, day);
            // A missing contact is a Null int, not a Null string; when there are no contacts, the
            // 20 percent roll is skipped.
            const QVariant contact = contacts.isEmpty() || random_.chance(20) ? QVariant(QMetaType::fromType<int>())
                                                                              : QVariant(random_.pick(contacts));
            add(table,
                {entry, 1000 + entry, card, name, date, contact,
                 random_.chance(20) ? null() : QVariant(u"כתובת מסמך %1"_s.arg(entry))});
            if (document.lines)
                writeLines(table == u"OINV"_s ? u"INV1"_s : u"RIN1"_s, entry);
        }
    }

    void writeLines(const QString& table, int entry)
    {
        // One to three lines, numbered from 0, so DocEntry and LineNum together stay unique in the
        // line table.
        const int count = random_.below(3) + 1;
        for (int line = 0; line < count; ++line) {
            const int item = random_.below(300) + 1;
            // Item codes are padded to four digits, as in I0042; multiples of 97 (97, 194 and 291)
            // get an apostrophe, as in I'0097.
            const QString code
                = item % 97 == 0 ? u"I'%1"_s.arg(item, 4, 10, QChar(u'0')) : u"I%1"_s.arg(item, 4, 10, QChar(u'0'));
            add(table, {entry, line, code});
        }
    }

    // Held by reference; the Generator lives only for one generateCompany() call.
    const CompanyOptions& options_;
    RowSink& sink_;
    Random random_;
    int lastContact_ = 0;
    // The last entry for each document table name, starting from QHash's default of 0.
    QHash<QString, int> lastEntry_;
};

}  // namespace

void generateCompany(const CompanyOptions& options, RowSink& sink)
{
    Generator(options, sink).run();
}

}  // namespace pelmar
