// The recipient statements on both engines, against the generated company: the rows each
// criterion selects, the columns and contacts of the rows, and their order, each worked out
// independently from the company's rows.

#include "common/SessionState.h"
#include "options/Lists.h"
#include "options/MailingOptions.h"
#include "selection/SelectBuilder.h"
#include "selection/WhereBuilder.h"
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

// The document tables by document type: the card column and the date column.
struct DocTable {
    QString name, cardField, dateField;
};
const DocTable kDocTables[] = {{u"OINV"_s, u"CardCode"_s, u"DocDate"_s},    {u"ORIN"_s, u"CardCode"_s, u"DocDate"_s},
                               {u"ODLN"_s, u"CardCode"_s, u"DocDate"_s},    {u"OPOR"_s, u"CardCode"_s, u"DocDate"_s},
                               {u"OQUT"_s, u"CardCode"_s, u"DocDate"_s},    {u"ORCT"_s, u"CardCode"_s, u"DocDate"_s},
                               {u"OCHO"_s, u"VendorCode"_s, u"PmntDate"_s}, {u"OVPM"_s, u"CardCode"_s, u"DocDate"_s},
                               {u"OCRV"_s, u"CardCode"_s, u"PayDate"_s}};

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

// A card with a contact, or a main contact, whose column starts with the prefix.
Selects contactStarts(bool mainOnly, const QString& column, const QString& prefix)
{
    return [=](const Row& card) {
        const QList<Row> contacts = company().contacts.values(text(card, u"CardCode"_s));
        return std::any_of(contacts.begin(), contacts.end(), [&](const Row& contact) {
            return starts(column, prefix)(contact)
                && (!mainOnly || (!card.value(u"CntctPrsn"_s).isNull() && contact[u"Name"_s] == card[u"CntctPrsn"_s]));
        });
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
    QString options;  // "Control=value|...", as the user sets them
    Selects selects;
    std::function<void(MailingOptions&, SessionState&)> pick = {};  // what the pickers choose
};

QList<SelectionCase> selectionCases()
{
    const QDate from(2010, 1, 1);
    const QDate to(2015, 12, 31);
    const QString period = u"ChkDates=1|TxtFromDate=1/1/10|TxtToDate=31/12/2015|"_s;
    // The type letter of the first card whose code holds an apostrophe.
    QString apostrophes;
    for (const Row& card : generatedCompany().rows(u"OCRD"_s)) {
        if (apostrophes.isEmpty() && text(card, u"CardCode"_s).contains(u'\''))
            apostrophes = text(card, u"CardType"_s) + u'\'';
    }
    const auto property = [](int n) { return starts(u"QryGroup%1"_s.arg(n), u"Y"_s); };
    const auto typed = [](const QString& type) { return starts(u"CardType"_s, type); };
    return {
        {u"ChkCatCode=1"_s,
         [=](const Row& card) {
             const int group = card.value(u"GroupCode"_s).toInt();
             return typed(u"C"_s)(card) && (group == 100 || group == 103);
         },
         [](MailingOptions&, SessionState& s) {
             s.SelCardGroups
                 = {CardGroupSel{}, CardGroupSel{100, true}, CardGroupSel{101, false}, CardGroupSel{103, true}};
         }},
        {u"ChkCatCode=1|cmbCS=2"_s, typed(u"L"_s)},
        {u"ChkAccKey=1|TxtFromCrd=C0000010|TxtToCrd=L0000200"_s,
         [](const Row& card) {
             return text(card, u"CardCode"_s) >= u"C0000010"_s && text(card, u"CardCode"_s) <= u"L0000200"_s;
         }},
        {u"ChkAccKey=1|TxtFromCrd="_s + apostrophes + u"0000000|TxtToCrd="_s + apostrophes + u"9999999"_s,
         starts(u"CardCode"_s, apostrophes)},
        {u"ChkCity=1|TxtCity=חי|cmbAddressFrom=0"_s, starts(u"MailCity"_s, u"חי"_s)},
        {u"ChkCity=1|TxtCity=x' OR '1'='1"_s, [](const Row&) { return false; }},
        {u"ChkPhone=1|cmbPhoneType=0|txtPhone=04 "_s, starts(u"Phone1"_s, u"04 "_s)},
        {u"ChkPhone=1|cmbPhoneType=4|txtPhone=05"_s, contactStarts(true, u"Cellolar"_s, u"05"_s)},
        {u"ChkPhone=1|cmbPhoneType=4|txtPhone=05|ChkAllContact=1"_s, contactStarts(false, u"Cellolar"_s, u"05"_s)},
        {u"ChkAgent=1"_s, [](const Row& card) { return card.value(u"SlpCode"_s).toInt() == 2; },
         [](MailingOptions& c, SessionState&) {
             c.agents = {{u"דנה לוי"_s, 1}, {u"יוסי כהן"_s, 2}};
             c.agentIndex = 1;
         }},
        {period + u"txtFromDocNum=1010"_s, documented(0, from, to, true, 1010)},
        {period + u"CmbDocType=8"_s, documented(8, from, to)},
        {period + u"CmbDocType=6|cmbByDoc=1"_s, documented(6, from, to, false)},
        {period + u"CmbDocType=4|cmbByDoc=1"_s, documented(4, from, to, false)},
        {u"ChkItems=1|txtFromItem=I0010|txtToItem=I0050"_s, bought(u"I0010"_s, u"I0050"_s)},
        {u"ChkItems=1|txtFromItem=I'0000|txtToItem=I'9999"_s, bought(u"I'0000"_s, u"I'9999"_s)},
        {u"chkQryGroup=1"_s, [=](const Row& card) { return property(3)(card) && property(7)(card); },
         [](MailingOptions&, SessionState& s) { s.QryGroupSel[3] = s.QryGroupSel[7] = true; }},
        {u"chkQryGroup=1"_s, [=](const Row& card) { return property(3)(card) || property(7)(card); },
         [](MailingOptions&, SessionState& s) {
             s.QryGroupSel[3] = s.QryGroupSel[7] = true;
             s.QryGroupRelation = u"OR"_s;
         }},
        {u"ChkCatCode=1|cmbCS=1|ChkCity=1|TxtCity=ת|ChkDates=1|TxtFromDate=1/1/03|TxtToDate=31/12/25|CmbDocType=6"_s,
         [=](const Row& card) {
             return typed(u"S"_s)(card) && starts(u"MailCity"_s, u"ת"_s)(card)
                 && documented(6, QDate(2003, 1, 1), QDate(2025, 12, 31))(card);
         }},
    };
}

// Options that join the documents of the type (dated 2003 to 2025).
MailingOptions withDocuments(int docType)
{
    return optionsWith(u"ChkDates=1|TxtFromDate=1/1/03|TxtToDate=31/12/25|CmbDocType=%1"_s.arg(docType).split(u'|'));
}

class RecipientSelection : public ::testing::TestWithParam<EngineFactory> {
protected:
    Engine& engine() { return generatedCompanyEngine(GetParam()); }

    std::unique_ptr<Recordset> run(const QString& statement, const QString& database = u"selection"_s)
    {
        return engine().client().open(statement, engine().connString(database));
    }

    // The card codes of the rows of the statement.
    QStringList codes(const QString& statement, const QString& database = u"selection"_s)
    {
        QStringList values;
        for (auto rows = run(statement, database); !rows->eof(); rows->moveNext())
            values << rows->value(u"CardCode"_s).toString();
        return values;
    }
};

TEST_P(RecipientSelection, EachCriterionSelectsExactlyTheCardsItDescribes)
{
    for (const SelectionCase& selection : selectionCases()) {
        MailingOptions criteria = optionsWith(selection.options.split(u'|'));
        SessionState state;
        if (selection.pick)
            selection.pick(criteria, state);
        const std::string name = selection.options.toStdString();
        QSet<QString> expected;
        for (const Row& card : company().cards) {
            if (selection.selects(card))
                expected.insert(text(card, u"CardCode"_s));
        }
        const QStringList selected
            = codes(BuildSelect(criteria, 1, criteria.docType, false, kCardList) + BuildWhere(criteria, state));
        EXPECT_EQ(selected.size(), expected.size()) << name;
        EXPECT_TRUE(QSet<QString>(selected.begin(), selected.end()) == expected) << name;
        EXPECT_TRUE(!expected.isEmpty() || name.ends_with("TxtCity=x' OR '1'='1"))
            << name << ": the fixture must make the case meaningful";
    }
}

// The fields a sort orders by, for an output kind, address source, document join (-1: none) and
// list with or without its details: "card:" or "contact:" and the column; none where the list
// orders by a constant (the city and zip code of a document address). The address comes from the
// documents only where the list shows an address; an address list without its details has no
// contact column, so a contact key falls away there.
QStringList keyFields(short kind, int sortBy, int addressFrom, int docType, bool details)
{
    const bool addressKind = kind == kCardList || kind == kLabels || kind == kLetters;
    const bool fromDocuments = addressFrom == 2 && docType >= 0 && addressKind;
    const QString zip = addressFrom == 1 ? u"card:ZipCode"_s : u"card:MailZipCod"_s;
    const QString city = addressFrom == 1 ? u"card:City"_s : u"card:MailCity"_s;
    const bool contacts = details || !addressKind;
    const QStringList name = contacts ? QStringList{u"contact:Name"_s} : QStringList{};
    switch (sortBy) {
    case 0: return {u"card:CardCode"_s};
    case 2: return fromDocuments ? QStringList{} : QStringList{city};
    case 3: return fromDocuments ? QStringList{} : QStringList{zip};
    case 4: return fromDocuments ? name : name + QStringList{zip};
    case 5: return (contacts ? QStringList{u"contact:Cellolar"_s} : QStringList{}) + QStringList{u"card:Cellular"_s};
    default: return {u"card:CardName"_s};
    }
}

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
                    MailingOptions options = docType >= 0 ? withDocuments(docType) : MailingOptions{};
                    options.sortBy = sortBy;
                    options.sortDir = direction;
                    options.addressFrom = addressFrom;
                    options.faxField[4] = true;
                    options.faxExpr[4] = u"OCRD.Phone2"_s;
                    const QStringList fields = keyFields(kind, sortBy, addressFrom, docType, direction == 0);
                    int misplaced = 0, rows = 0;
                    std::optional<QVariantList> previous;
                    for (auto result = run(recipientStatement(options, state, kind, direction == 0, true));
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
