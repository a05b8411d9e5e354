// The rows a statement gives through the engine's own client interface, compared value by value
// with what Qt's driver gives for the same statement on the same connection: type, Null, value,
// and the value as text.

#include "db/ConnectionTarget.h"
#include "db/DatabaseConnection.h"
#include "db/RowReader.h"
#include "support/Engines.h"
#include "support/PgCluster.h"
#include "support/QtPrinting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Rows = QList<QVariantList>;

class RowReaderTest : public ::testing::TestWithParam<EngineFactory> {
protected:
    void SetUp() override
    {
        engine = GetParam()();
        CompanyOptions options;
        options.cards = 40;
        options.seed = 3;
        engine->createCompany(u"readers"_s, options);
        const bool embedded = engine->server().startsWith(u"sqlite:"_s);
        const QString odbc = u"DRIVER={%1};SERVER=127.0.0.1;PORT=%2;DATABASE=readers;UID=%3;PWD=%4"_s.arg(
            QLatin1String(PgCluster::kDriver), QString::number(PgCluster::shared().port()), engine->user(),
            odbcQuoted(engine->password()));
        connection = embedded ? std::make_unique<DatabaseConnection>(
                         u"QSQLITE"_s, engine->server().mid(7) + u"/readers.sqlite"_s, QString(), true)
                              : std::make_unique<DatabaseConnection>(u"QODBC"_s, odbc, QString(), false);
    }

    Rows throughQt(const QString& sql) const
    {
        QSqlQuery query(connection->database());
        query.setForwardOnly(true);
        EXPECT_TRUE(query.exec(connection->adapt(sql))) << query.lastError().text().toStdString();
        Rows rows;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows << row;
        }
        return rows;
    }

    // Also checks that each value read as text (into one string reused throughout) is the
    // value's own text, and Null only where the value is.
    Rows throughReader(const QString& sql) const
    {
        const auto reader = connection->execute(connection->adapt(sql), 0);
        Rows rows;
        QString text;
        while (reader->step()) {
            QVariantList row;
            for (int i = 0; i < reader->columns().size(); ++i) {
                row << reader->value(i);
                EXPECT_EQ(reader->text(i, text), !row.back().isNull()) << sql.toStdString() << ", column " << i;
                EXPECT_EQ(text, row.back().toString()) << sql.toStdString() << ", column " << i;
            }
            rows << row;
        }
        return rows;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<DatabaseConnection> connection;
};

void expectSameValues(const Rows& expected, const Rows& actual, const QString& sql)
{
    ASSERT_EQ(actual.size(), expected.size()) << sql.toStdString();
    for (qsizetype row = 0; row < expected.size(); ++row) {
        for (qsizetype column = 0; column < expected[row].size(); ++column) {
            const QVariant& want = expected[row][column];
            const QVariant& got = actual[row].value(column);
            const std::string where
                = sql.toStdString() + ", row " + std::to_string(row) + ", column " + std::to_string(column);
            EXPECT_EQ(got.metaType().id(), want.metaType().id()) << where << ", " << want.metaType().name();
            EXPECT_EQ(got.isNull(), want.isNull()) << where;
            EXPECT_EQ(got, want) << where;
        }
    }
}

// Between them the tables hold every type of column a company has: codes, texts, flags, whole
// numbers, dates and long free text; the literals add Nulls of each type, empty and long texts,
// and (on the embedded engine, as PostgreSQL keeps no text that is not valid in its encoding)
// text that is not UTF-8.
TEST_P(RowReaderTest, EveryValueReadsAsQtsDriverReadsIt)
{
    QStringList statements = {u"SELECT * FROM CINF"_s,
                              u"SELECT * FROM OCRG ORDER BY GroupCode"_s,
                              u"SELECT * FROM OCRD ORDER BY CardCode"_s,
                              u"SELECT * FROM OCPR ORDER BY CntctCode"_s,
                              u"SELECT * FROM CRD1 ORDER BY CardCode, Address, AdresType"_s,
                              u"SELECT * FROM OINV ORDER BY DocEntry"_s,
                              u"SELECT * FROM OCHO ORDER BY DocEntry"_s,
                              u"SELECT 7 AS Whole, 2.5 AS Half, '' AS Empty, NULL AS NoValue, N'אבג \"ד\"' AS Hebrew, "
                              "CAST(NULL AS INTEGER) AS NoNumber, CAST(NULL AS VARCHAR(10)) AS NoText, N'%1' AS Long, "
                              "CAST(3 AS SMALLINT) AS Small, CAST(1.5 AS REAL) AS Single, CAST(NULL AS DATE) AS NoDate "
                              "FROM OCRD ORDER BY CardCode"_s.arg(QString(u"אב"_s).repeated(3000))};
    if (engine->server().startsWith(u"sqlite:"_s))
        statements << u"SELECT CAST(X'41FF42C3' AS TEXT) AS Broken, CAST(X'D7A9EDA080' AS TEXT) AS Surrogate, "
                      "CAST(X'EFBBBF41' AS TEXT) AS ByteOrderMark"_s;
    for (const QString& sql : statements) {
        const Rows expected = throughQt(sql);
        ASSERT_FALSE(expected.isEmpty()) << sql.left(60).toStdString();
        EXPECT_TRUE(!sql.contains(u" AS Long"_s) || expected[0][7].toString().size() == 6000) << "read whole";
        EXPECT_TRUE(!sql.contains(u" AS Broken"_s) || expected[0][0].toString().startsWith(u'A')) << "read at all";
        expectSameValues(expected, throughReader(sql), sql.left(60));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RowReaderTest, ::testing::Values(&makeSqliteEngine, &makePostgresEngine), engineName);

}  // namespace
}  // namespace pelmar::test
