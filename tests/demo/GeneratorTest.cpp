#include "demo/CompanySchema.h"
#include "support/Engines.h"
#include "support/MemoryCompany.h"
#include "support/QtPrinting.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// A fingerprint of every row of every table, in the order produced.
QByteArray fingerprintOf(std::uint64_t seed)
{
    struct Fingerprint : RowSink {
        void add(const TableSchema& table, const QVariantList& values) override
        {
            hash.addData(table.name.toUtf8());
            for (const QVariant& value : values)
                hash.addData((value.isNull() ? u"<null>"_s : value.toString()).toUtf8() + '\x1f');
        }
        QCryptographicHash hash{QCryptographicHash::Sha256};
    } fingerprint;
    CompanyOptions options;
    options.seed = seed;
    generateCompany(options, fingerprint);
    return fingerprint.hash.result();
}

// Recorded: a program built by another compiler (the sanitizer build) must make the same company.
TEST(CompanyGenerator, TheSameSeedGivesTheSameCompanyWhicheverCompilerBuiltIt)
{
    EXPECT_EQ(fingerprintOf(7).toHex(), "df812dbcd4a2fe9966de8018cab178ee4bb9bfb8ee50c596da567299696e6c42");
    EXPECT_NE(fingerprintOf(8), fingerprintOf(7));
}

// Whether any value of the column matches the pattern; "<null>" asks for a null value.
bool any(const QList<QVariantMap>& rows, const QString& column, const QString& pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::DotMatchesEverythingOption);
    return std::any_of(rows.begin(), rows.end(), [&](const QVariantMap& row) {
        const QVariant value = row.value(column);
        return value.isNull() ? pattern == u"<null>"_s : expression.match(value.toString()).hasMatch();
    });
}

TEST(CompanyGenerator, TheDataHoldsTheAwkwardValuesOnPurpose)
{
    CompanyOptions options;
    options.cards = 1000;
    const MemoryCompany company(options);
    const auto& cards = company.rows(u"OCRD"_s);
    ASSERT_EQ(cards.size(), 1000);
    // Each a column and a pattern some value of it matches.
    for (const QString& check :
         {u"CardName '"_s, u"CardName ^(?=.*<)(?=.*&)"_s, u"CardName .{31}"_s, u"CardName [א-ת]"_s,
          u"CardName ^[A-Za-z]"_s, u"CardCode '"_s, u"Phone1 -"_s, u"Phone1 [ ]"_s, u"Phone1 ^$"_s, u"Phone1 <null>"_s,
          u"MailAddres <null>"_s, u"MailAddres \r\n"_s, u"E_Mail ^[^@]+$"_s, u"CntctPrsn <null>"_s, u"CardType ^C$"_s,
          u"CardType ^S$"_s, u"CardType ^L$"_s})
        EXPECT_TRUE(any(cards, check.section(u' ', 0, 0), check.section(u' ', 1))) << check.toStdString();
    EXPECT_TRUE(any(company.rows(u"OCPR"_s), u"Address"_s, u"^(?=.{6}).*,"_s)) << "a long address with a comma";
    EXPECT_TRUE(any(company.rows(u"OCPR"_s), u"Address"_s, u"^.{0,5}$"_s));

    QHash<QString, int> contactsPerCard;
    for (const QVariantMap& contact : company.rows(u"OCPR"_s))
        ++contactsPerCard[contact.value(u"CardCode"_s).toString()];
    EXPECT_LT(contactsPerCard.size(), cards.size()) << "some cards have no contact";
    EXPECT_TRUE(std::any_of(contactsPerCard.begin(), contactsPerCard.end(), [](int n) { return n >= 3; }));

    for (const char16_t* table :
         {u"OINV", u"ORIN", u"ODLN", u"OPOR", u"OQUT", u"ORCT", u"OCHO", u"OVPM", u"OCRV", u"INV1", u"RIN1"})
        EXPECT_FALSE(company.rows(QString::fromUtf16(table)).isEmpty()) << QString::fromUtf16(table).toStdString();
    QSet<int> years;
    for (const QVariantMap& invoice : company.rows(u"OINV"_s))
        years.insert(invoice.value(u"DocDate"_s).toDate().year());
    EXPECT_GT(years.size(), 5);
    EXPECT_EQ(company.rows(u"OCQG"_s).size(), 64);
    EXPECT_EQ(company.rows(u"CINF"_s).first().value(u"Version"_s).toInt() / 1000, 900);
}

class GeneratedCompanyTest : public ::testing::TestWithParam<EngineFactory> {};

TEST_P(GeneratedCompanyTest, AGeneratedCompanyLoadsWithEveryRowIntact)
{
    auto engine = GetParam()();
    CompanyOptions options;
    options.cards = 250;
    options.schemaLevel = 0;
    const MemoryCompany expected(options);
    engine->createCompany(u"gen"_s, options);
    for (const char16_t* table : {u"OCRD", u"OCPR", u"CRD1", u"OINV", u"INV1", u"OCHO", u"OSLP"}) {
        const QString name = QString::fromUtf16(table);
        auto rows = engine->client().open(u"SELECT COUNT(*) AS N FROM "_s + name, engine->connString(u"gen"_s));
        EXPECT_EQ(rows->value(u"N"_s).toInt(), expected.rows(name).size()) << name.toStdString();
    }
    auto card
        = engine->client().open(u"SELECT CardName, MailAddres, Phone2 FROM OCRD WHERE CardCode LIKE N'_''0000211'"_s,
                                engine->connString(u"gen"_s));
    ASSERT_FALSE(card->eof()) << "the code with an apostrophe is stored as it is";
    auto version = engine->client().open(u"SELECT Version FROM CINF"_s, engine->connString(u"gen"_s));
    EXPECT_EQ(version->value(u"Version"_s).toInt() / 1000, 61);
}

INSTANTIATE_TEST_SUITE_P(Engines, GeneratedCompanyTest, ::testing::Values(&makeSqliteEngine, &makePostgresEngine),
                         engineName);

}  // namespace
}  // namespace pelmar::test
