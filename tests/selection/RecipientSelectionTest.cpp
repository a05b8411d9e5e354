// The recipient statements on both engines, against the generated company: the rows each
// criterion selects, the columns and contacts of the rows, and their order, each worked out
// independently from the company's rows.

#include "common/SessionState.h"
#include "options/Lists.h"
#include "options/MailingOptions.h"
#include "selection/SelectBuilder.h"
#include "selection/WhereBuilder.h"
#include "support/FailureOf.h"
#include "support/GeneratedCompany.h"
#include "support/OptionsWith.h"
#include "support/QtPrinting.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Row = QVariantMap;
using Selects = std::function<bool(const Row& card)>;

QString text(const Row& row, const QString& column)
{
    return row.value(column).isNull() ? QString() : row.value(column).toString();
}

// The document tables by document type: the card column, the date column, and whether a document
// names its contact.
struct DocTable {
    QString name, cardField, dateField;
    bool namesContact;
};
const DocTable kDocTables[]
    = {{u"OINV"_s, u"CardCode"_s, u"DocDate"_s, true},     {u"ORIN"_s, u"CardCode"_s, u"DocDate"_s, true},
       {u"ODLN"_s, u"CardCode"_s, u"DocDate"_s, true},     {u"OPOR"_s, u"CardCode"_s, u"DocDate"_s, true},
       {u"OQUT"_s, u"CardCode"_s, u"DocDate"_s, true},     {u"ORCT"_s, u"CardCode"_s, u"DocDate"_s, true},
       {u"OCHO"_s, u"VendorCode"_s, u"PmntDate"_s, false}, {u"OVPM"_s, u"CardCode"_s, u"DocDate"_s, true},
       {u"OCRV"_s, u"CardCode"_s, u"PayDate"_s, false}};

// The generated company's rows by card code, built once: the statements are checked row by row.
struct Company {
    QHash<QString, Row> cards;
    QMultiHash<QString, Row> contacts;
    QMultiHash<QString, Row> documents[9];  // by document type
    QHash<QString, QStringList> items;  // the items on each card's invoices and credit notes

    Company()
    {
        const MemoryCompany& company = generatedCompany();
        for (const Row& card : company.rows(u"OCRD"_s))
            cards.insert(text(card, u"CardCode"_s), card);
        for (const Row& contact : company.rows(u"OCPR"_s))
            contacts.insert(text(contact, u"CardCode"_s), contact);
        for (int type = 0; type < 9; ++type) {
            for (const Row& doc : company.rows(kDocTables[type].name))
                documents[type].insert(text(doc, kDocTables[type].cardField), doc);
        }
        for (const auto& [head, lines] : {std::pair{u"OINV"_s, u"INV1"_s}, std::pair{u"ORIN"_s, u"RIN1"_s}}) {
            QHash<int, QString> cardOf;
            for (const Row& doc : company.rows(head))
                cardOf.insert(doc.value(u"DocEntry"_s).toInt(), text(doc, u"CardCode"_s));
            for (const Row& line : company.rows(lines))
                items[cardOf.value(line.value(u"DocEntry"_s).toInt())] << text(line, u"ItemCode"_s);
        }
    }

    // The card's contacts, or only its main contact.
    QList<Row> contactsOf(const Row& card, bool mainOnly) const
    {
        QList<Row> found;
        for (const Row& contact : contacts.values(text(card, u"CardCode"_s))) {
            if (!mainOnly || (!card.value(u"CntctPrsn"_s).isNull() && contact[u"Name"_s] == card[u"CntctPrsn"_s]))
                found << contact;
        }
        return found;
    }

    QString mainContact(const Row& card) const
    {
        const QList<Row> main = contactsOf(card, true);
        return main.isEmpty() ? QString() : text(main.first(), u"Name"_s);
    }
};

const Company& company()
{
    static const Company indexed;
    return indexed;
}

Selects starts(const QString& column, const QString& prefix)
{
    return [=](const Row& row) { return text(row, column).startsWith(prefix); };
}

Selects contactStarts(bool mainOnly, const QString& column, const QString& prefix)
{
    return [=](const Row& card) {
        const QList<Row> contacts = company().contactsOf(card, mainOnly);
        return std::any_of(contacts.begin(), contacts.end(), starts(column, prefix));
    };
}

// A card with (or without, has false) a document of the type dated from..to, numbered fromNum on.
Selects documented(int type, QDate from, QDate to, bool has = true, int fromNum = INT_MIN)
{
    return [=](const Row& card) {
        for (const Row& doc : company().documents[type].values(text(card, u"CardCode"_s))) {
            const QDate date = doc.value(kDocTables[type].dateField).toDate();
            if (date >= from && date <= to && doc.value(u"DocNum"_s).toInt() >= fromNum)
                return has;
        }
        return !has;
    };
}

Selects bought(const QString& from, const QString& to)
{
    return [=](const Row& card) {
        const QStringList items = company().items.value(text(card, u"CardCode"_s));
        return std::any_of(items.begin(), items.end(), [&](const QString& i) { return i >= from && i <= to; });
    };
}

struct SelectionCase {
    QStringList options;  // "Control=value", as the user sets them
    Selects selects;
    std::function<void(MailingOptions&, SessionState&)> pick = {};  // what the pickers choose
};

QList<SelectionCase> selectionCases()
{
    const QDate from(2010, 1, 1);
    const QDate to(2015, 12, 31);
    const QStringList period = {u"ChkDates=1"_s, u"TxtFromDate=1/1/10"_s, u"TxtToDate=31/12/2015"_s};
    // The type letter of the first card whose code holds an apostrophe.
    QString apostrophes;
    for (const Row& card : generatedCompany().rows(u"OCRD"_s)) {
        if (apostrophes.isEmpty() && text(card, u"CardCode"_s).contains(u'\''))
            apostrophes = text(card, u"CardType"_s) + u'\'';
    }
    const auto property = [](int n) { return starts(u"QryGroup%1"_s.arg(n), u"Y"_s); };
    return {
        {{u"ChkCatCode=1"_s},
         [](const Row& card) {
             const int group = card.value(u"GroupCode"_s).toInt();
             return text(card, u"CardType"_s) == u"C"_s && (group == 100 || group == 103);
         },
         [](MailingOptions&, SessionState& s) {
             s.SelCardGroups
                 = {CardGroupSel{}, CardGroupSel{100, true}, CardGroupSel{101, false}, CardGroupSel{103, true}};
         }},
        {{u"ChkCatCode=1"_s, u"cmbCS=2"_s}, [](const Row& card) { return text(card, u"CardType"_s) == u"L"_s; }},
        {{u"ChkAccKey=1"_s, u"TxtFromCrd=C0000010"_s, u"TxtToCrd=L0000200"_s},
         [](const Row& card) {
             return text(card, u"CardCode"_s) >= u"C0000010"_s && text(card, u"CardCode"_s) <= u"L0000200"_s;
         }},
        {{u"ChkAccKey=1"_s, u"TxtFromCrd="_s + apostrophes + u"0000000"_s, u"TxtToCrd="_s + apostrophes + u"9999999"_s},
         starts(u"CardCode"_s, apostrophes)},
        {{u"ChkCity=1"_s, u"TxtCity=חי"_s, u"cmbAddressFrom=0"_s}, starts(u"MailCity"_s, u"חי"_s)},
        {{u"ChkCity=1"_s, u"TxtCity=ב"_s, u"cmbAddressFrom=1"_s}, starts(u"City"_s, u"ב"_s)},
        {{u"ChkCity=1"_s, u"TxtCity=x' OR '1'='1"_s}, [](const Row&) { return false; }},
        {{u"ChkPhone=1"_s, u"cmbPhoneType=0"_s, u"txtPhone=04 "_s}, starts(u"Phone1"_s, u"04 "_s)},
        {{u"ChkPhone=1"_s, u"cmbPhoneType=1"_s, u"txtPhone=+972"_s}, starts(u"Phone2"_s, u"+972"_s)},
        {{u"ChkPhone=1"_s, u"cmbPhoneType=2"_s, u"txtPhone=052"_s}, starts(u"Cellular"_s, u"052"_s)},
        {{u"ChkPhone=1"_s, u"cmbPhoneType=3"_s, u"txtPhone=04-"_s}, starts(u"Fax"_s, u"04-"_s)},
        {{u"ChkPhone=1"_s, u"cmbPhoneType=4"_s, u"txtPhone=05"_s}, contactStarts(true, u"Cellolar"_s, u"05"_s)},
        {{u"ChkPhone=1"_s, u"cmbPhoneType=4"_s, u"txtPhone=05"_s, u"ChkAllContact=1"_s},
         contactStarts(false, u"Cellolar"_s, u"05"_s)},
        {{u"ChkAgent=1"_s},
         [](const Row& card) { return card.value(u"SlpCode"_s).toInt() == 2; },
         [](MailingOptions& c, SessionState&) {
             c.agents = {{u"דנה לוי"_s, 1}, {u"יוסי כהן"_s, 2}};
             c.agentIndex = 1;
         }},
        {period + QStringList{u"txtFromDocNum=1010"_s}, documented(0, from, to, true, 1010)},
        {period + QStringList{u"CmbDocType=8"_s}, documented(8, from, to)},
        {period + QStringList{u"CmbDocType=6"_s, u"cmbByDoc=1"_s}, documented(6, from, to, false)},
        {period + QStringList{u"CmbDocType=4"_s, u"cmbByDoc=1"_s}, documented(4, from, to, false)},
        {{u"ChkItems=1"_s, u"txtFromItem=I0010"_s, u"txtToItem=I0050"_s}, bought(u"I0010"_s, u"I0050"_s)},
        {{u"ChkItems=1"_s, u"txtFromItem=I'0000"_s, u"txtToItem=I'9999"_s}, bought(u"I'0000"_s, u"I'9999"_s)},
        {{u"chkQryGroup=1"_s},
         [=](const Row& card) { return property(3)(card) && property(7)(card); },
         [](MailingOptions&, SessionState& s) { s.QryGroupSel[3] = s.QryGroupSel[7] = true; }},
        {{u"chkQryGroup=1"_s},
         [=](const Row& card) { return property(3)(card) || property(7)(card); },
         [](MailingOptions&, SessionState& s) {
             s.QryGroupSel[3] = s.QryGroupSel[7] = true;
             s.QryGroupRelation = u"OR"_s;
         }},
        {{u"ChkCatCode=1"_s, u"cmbCS=1"_s, u"ChkCity=1"_s, u"TxtCity=ת"_s, u"ChkDates=1"_s, u"TxtFromDate=1/1/03"_s,
          u"TxtToDate=31/12/25"_s, u"CmbDocType=6"_s},
         [](const Row& card) {
             return text(card, u"CardType"_s) == u"S"_s && starts(u"MailCity"_s, u"ת"_s)(card)
                 && documented(6, QDate(2003, 1, 1), QDate(2025, 12, 31))(card);
         }},
    };
}

// Options that join the documents of the type (dated 2003 to 2025).
MailingOptions withDocuments(int docType, MailingOptions c = {})
{
    c.dates = true;
    c.fromDate = u"1/1/03"_s;
    c.toDate = u"31/12/25"_s;
    c.docType = docType;
    return c;
}

class RecipientSelection : public ::testing::TestWithParam<EngineFactory> {
protected:
    Engine& engine() { return generatedCompanyEngine(GetParam()); }

    std::unique_ptr<Recordset> run(const QString& statement)
    {
        return engine().client().open(statement, engine().connString(u"selection"_s));
    }

    // The values of a column over the rows of the statement.
    QStringList column(const QString& statement, const QString& name)
    {
        QStringList values;
        for (auto rows = run(statement); !rows->eof(); rows->moveNext())
            values << rows->value(name).toString();
        return values;
    }
};

TEST_P(RecipientSelection, EachCriterionSelectsExactlyTheCardsItDescribes)
{
    for (const SelectionCase& selection : selectionCases()) {
        MailingOptions criteria = optionsWith(selection.options);
        SessionState state;
        if (selection.pick)
            selection.pick(criteria, state);
        const std::string name = selection.options.join(u' ').toStdString();
        QSet<QString> expected;
        for (const Row& card : company().cards) {
            if (selection.selects(card))
                expected.insert(text(card, u"CardCode"_s));
        }
        const QStringList codes = column(
            BuildSelect(criteria, 1, criteria.docType, false, kCardList) + BuildWhere(criteria, state), u"CardCode"_s);
        EXPECT_EQ(codes.size(), expected.size()) << name;
        EXPECT_TRUE(QSet<QString>(codes.begin(), codes.end()) == expected) << name;
        if (!name.ends_with("TxtCity=x' OR '1'='1")) {
            EXPECT_FALSE(expected.isEmpty()) << name << ": the fixture must make the case meaningful";
        }
    }
}

TEST_P(RecipientSelection, AllContactsGivesOneRowPerContactAndCardsWithoutContactsOnce)
{
    for (const bool all : {false, true}) {
        MailingOptions c;
        c.allContacts = all;
        qsizetype expected = 0;
        for (const Row& card : company().cards) {
            QSet<QString> distinct;
            for (const Row& contact : company().contactsOf(card, !all))
                distinct.insert(text(contact, u"Name"_s) + u'\x1f' + text(contact, u"E_MailL"_s)
                                + (contact.value(u"E_MailL"_s).isNull() ? u"<null>"_s : QString()));
            expected += std::max<qsizetype>(1, distinct.size());
        }
        EXPECT_EQ(column(BuildSelect(c, 1, 0, false, kEmail) + BuildWhere(c, SessionState{}), u"CardCode"_s).size(),
                  expected)
            << (all ? "all contacts" : "main contact only");
    }
}

TEST_P(RecipientSelection, TheAddressSourceAndSchemaLevelChooseTheLabelColumns)
{
    QHash<QString, QString> countries;
    for (const Row& row : generatedCompany().rows(u"OCRY"_s))
        countries.insert(text(row, u"Code"_s), text(row, u"Name"_s));
    // The address source, the document join, the schema level, and the card's columns that the
    // city and the country come from (a country's name where the level has the table of names).
    const struct {
        int source;
        bool join;
        short level;
        QString city, country;
        bool countryName;
    } cases[] = {
        {0, false, 1, u"MailCity"_s, u"MailCountr"_s, true},
        {1, false, 0, u"City"_s, u"Country"_s, false},
        {2, false, 0, u"MailCity"_s, u"MailCountr"_s, false},
        {2, true, 1, {}, {}, false},
    };
    for (const auto& a : cases) {
        MailingOptions c = a.join ? withDocuments(0) : MailingOptions{};
        c.addressFrom = a.source;
        int checked = 0;
        auto rows = run(BuildSelect(c, a.level, 0, true, kLabels) + BuildWhere(c, SessionState{})
                        + BuildOrderBy(c, a.level, 0, true, kLabels));
        for (; !rows->eof(); rows->moveNext(), ++checked) {
            const Row& card = company().cards[rows->value(u"CardCode"_s).toString()];
            ASSERT_EQ(rows->value(u"MailCity"_s).toString(), a.join ? QString() : text(card, a.city)) << a.source;
            if (a.join) {
                ASSERT_FALSE(rows->hasColumn(u"MailCountry"_s));
                continue;
            }
            const QString country = text(card, a.country);
            ASSERT_EQ(rows->value(u"MailCountry"_s).toString(), a.countryName ? countries.value(country) : country)
                << a.source;
        }
        EXPECT_GT(checked, 50) << a.source;
    }
}

TEST_P(RecipientSelection, ADocumentsContactIsTheLabelsContactWhereTheDocumentNamesOne)
{
    QHash<int, QString> contactNames;
    for (const Row& contact : company().contacts)
        contactNames.insert(contact.value(u"CntctCode"_s).toInt(), text(contact, u"Name"_s));
    for (int docType = 0; docType < 9; ++docType) {
        const DocTable& table = kDocTables[docType];
        int otherThanMain = 0;
        for (auto rows = run(recipientStatement(withDocuments(docType), SessionState{}, kLabels, true, false));
             !rows->eof(); rows->moveNext()) {
            const QString code = rows->value(u"CardCode"_s).toString();
            const QString attn = rows->value(u"Attn"_s).toString();
            const QString main = company().mainContact(company().cards[code]);
            bool named = false;  // a document without a contact names none: ""
            for (const Row& doc : company().documents[docType].values(code)) {
                const QVariant contact = doc.value(u"CntctCode"_s);
                named |= (contact.isNull() ? QString() : contactNames.value(contact.toInt())) == attn;
            }
            ASSERT_EQ(attn, table.namesContact && named ? attn : main)
                << table.name.toStdString() << " " << code.toStdString();
            otherThanMain += attn != main;
        }
        if (table.namesContact) {
            EXPECT_GT(otherThanMain, 0) << table.name.toStdString() << ": the fixture must tell the two apart";
        }
    }
}

// The free condition stays one condition on either engine: comments holding a quote or a ";" run
// as part of it and the statement keeps its order; a ";" outside them is refused before the
// engine sees anything, so nothing else is run.
TEST_P(RecipientSelection, TheFreeConditionIsOneConditionOnTheEngineCommentsAndAll)
{
    MailingOptions c;
    c.sqlWhere = true;
    const auto codesWhere = [&](const QString& condition) {
        c.sqlWhereText = condition;
        return column(recipientStatement(c, SessionState{}, kCardList, false, true), u"CardCode"_s);
    };
    const QStringList plain = codesWhere(u"OCRD.CardCode <> 'x'"_s);
    EXPECT_GT(plain.size(), 1);
    EXPECT_EQ(codesWhere(u"OCRD.CardCode <> 'x' /* ' ; */ -- ' ;\n"_s), plain) << "the same rows in the same order";

    c.sqlWhereText = u"1=1 /* ' */ ; CREATE TABLE pelmar_probe (a int)"_s;
    EXPECT_EQ(failureOf([&] { run(recipientStatement(c, SessionState{}, kCardList, false, true)); }),
              u"בשדה \"חתך SQL\" יש יותר מהוראה אחת (\";\" מחוץ לגרשיים ולהערות). יש לכתוב בו תנאי אחד בלבד."_s);
    EXPECT_NE(failureOf([&] { run(u"SELECT a FROM pelmar_probe"_s); }), u"<no failure>"_s) << "no table was made";
}

// A sort the user can choose, for an output kind, address source, document join (-1: none) and
// list with or without its details.
struct SortCase {
    short kind;
    int sortBy;
    int addressFrom;
    int docType;
    bool details;

    bool addressKind() const { return kind == kCardList || kind == kLabels || kind == kLetters; }

    // The address of the list comes from the documents only where the list shows an address.
    bool fromDocuments() const { return addressFrom == 2 && docType >= 0 && addressKind(); }

    // The fields the choice orders by, "card:" or "contact:" and the column; none where the list
    // orders by a constant (the city and zip code of a document address). An address list
    // without its details has no contact column, so a contact key falls away there.
    QStringList keyFields() const
    {
        const QString zip = addressFrom == 1 ? u"card:ZipCode"_s : u"card:MailZipCod"_s;
        const QString city = addressFrom == 1 ? u"card:City"_s : u"card:MailCity"_s;
        const bool contacts = details || !addressKind();
        const QStringList name = contacts ? QStringList{u"contact:Name"_s} : QStringList{};
        switch (sortBy) {
        case 0: return {u"card:CardCode"_s};
        case 2: return fromDocuments() ? QStringList{} : QStringList{city};
        case 3: return fromDocuments() ? QStringList{} : QStringList{zip};
        case 4: return fromDocuments() ? name : name + QStringList{zip};
        case 5:
            return (contacts ? QStringList{u"contact:Cellolar"_s} : QStringList{}) + QStringList{u"card:Cellular"_s};
        default: return {u"card:CardName"_s};
        }
    }
};

// The sort key of a row; std::nullopt where it cannot be told (the card has several contacts of
// the row's name).
std::optional<QVariantList> keyOf(const QStringList& fields, const Recordset& row)
{
    const QString code = row.value(u"CardCode"_s).toString();
    std::optional<Row> contact = Row{};
    if (std::any_of(fields.begin(), fields.end(), [](auto& f) { return f.startsWith(u"contact:"_s); })) {
        const QVariant name = row.value(u"Attn"_s);
        QList<Row> found;
        for (const Row& c : company().contacts.values(code)) {
            if (!name.isNull() && c[u"Name"_s] == name)
                found << c;
        }
        if (found.size() > 1)
            return std::nullopt;
        contact = found.value(0);
    }
    QVariantList key;
    for (const QString& field : fields)
        key << (field.startsWith(u"card:"_s) ? company().cards[code] : *contact).value(field.section(u':', 1));
    return key;
}

// SQLite puts Null first in an ascending order, PostgreSQL last; texts compare as UTF-8 bytes.
int compare(const QVariantList& a, const QVariantList& b, bool nullIsLowest)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].isNull() != b[i].isNull())
            return a[i].isNull() == nullIsLowest ? -1 : 1;
        const QByteArray left = a[i].toString().toUtf8();
        const QByteArray right = b[i].toString().toUtf8();
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

// For every sort, with every output kind, address source and document join, with and without
// details (the one in each direction), each row's key follows the key of the row before it in the
// chosen direction; so every such statement is also one the database accepts.
TEST_P(RecipientSelection, EveryChosenOrderIsTheOrderOfTheRows)
{
    const bool nullIsLowest = QLatin1String(engine().name()) != u"PostgreSQL"_s;
    SessionState state;
    state.SboVersionLevel = 1;
    for (short kind = kCardList; kind <= kLetters; ++kind) {
        for (int sortBy = -1; sortBy < sortByEntries().size(); ++sortBy) {
            for (const auto& [addressFrom, docType] : {std::pair{0, -1}, {1, -1}, {2, -1}, {2, 0}, {2, 6}}) {
                for (const int direction : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << ", sort " << sortBy << ", address "
                                                    << addressFrom << ", documents " << docType << ", direction "
                                                    << direction << " (with details when 0)");
                    const SortCase sort{kind, sortBy, addressFrom, docType, direction == 0};
                    MailingOptions options = docType >= 0 ? withDocuments(docType) : MailingOptions{};
                    options.sortBy = sortBy;
                    options.sortDir = direction;
                    options.addressFrom = addressFrom;
                    options.faxField[4] = true;
                    options.faxExpr[4] = u"OCRD.Phone2"_s;
                    const QStringList fields = sort.keyFields();
                    int misplaced = 0;
                    int rows = 0;
                    std::optional<QVariantList> previous;
                    for (auto result = run(recipientStatement(options, state, kind, sort.details, true));
                         !result->eof(); result->moveNext(), ++rows) {
                        const auto key = keyOf(fields, *result);
                        misplaced += key && previous
                            && compare(*previous, *key, nullIsLowest) * (direction == 1 ? -1 : 1) > 0;
                        previous = key;
                    }
                    EXPECT_EQ(misplaced, 0);
                    EXPECT_GT(rows, 50);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecipientSelection, ::testing::Values(&makeSqliteEngine, &makePostgresEngine),
                         engineName);

}  // namespace
}  // namespace pelmar::test
