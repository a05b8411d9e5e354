#include "db/ConnString.h"
#include "db/ConnectionTarget.h"
#include "support/FailureOf.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(ConnectionTarget, EveryKindBecomesAnOdbcStringThatQuotesWhatNeedsItAndAnUnknownKindIsRefused)
{
    const QString pg = u"PostgreSQL Unicode"_s;
    const struct {
        QString connString, driver, odbc;
    } cases[] = {
        {BuildConnString(u"127.0.0.1,5433"_s, u"sa"_s, u"p;w}d=1"_s, u"SBO"_s), pg,
         u"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5433;DATABASE=SBO;UID=sa;PWD={p;w}}d=1};"
         "UseDeclareFetch=1;Fetch=1000"_s},
        {BuildConnString(u"db.local"_s, u"sa"_s, u"x;Initial Catalog=y"_s, u"SBO"_s), u"FreeTDS"_s,
         u"DRIVER={FreeTDS};SERVER=db.local;DATABASE=SBO;UID=sa;PWD={x;Initial Catalog=y};TDS_Version=7.4;"
         "ClientCharset=UTF-8"_s},
        {BuildConnString(u"db,1433"_s, u""_s, u""_s, u"SBO"_s), u"ODBC Driver 18 for SQL Server"_s,
         u"DRIVER={ODBC Driver 18 for SQL Server};SERVER=db,1433;DATABASE=SBO;Trusted_Connection=yes;Encrypt=no"_s},
        {BuildConnString(u"db"_s, u""_s, u"pw"_s, u".SBO"_s), u"ODBC Driver 18 for SQL Server"_s,
         u"DRIVER={ODBC Driver 18 for SQL Server};SERVER=db;DATABASE=SBO;Trusted_Connection=yes;Encrypt=no"_s},
        {BuildConnString(u"db\\SQL2019"_s, u"sa"_s, u"pw"_s, u".SBO"_s), u"ODBC Driver 17 for SQL Server"_s,
         u"DRIVER={ODBC Driver 17 for SQL Server};SERVER=db\\SQL2019;DATABASE=SBO;UID=sa;PWD=pw;Encrypt=no"_s},
        {BuildConnString(u"db"_s, u"sa"_s, u"pw"_s, u"SBO"_s),
         u"/opt/microsoft/msodbcsql18/lib64/libmsodbcsql-18.3.so.2.1"_s,
         u"DRIVER={/opt/microsoft/msodbcsql18/lib64/libmsodbcsql-18.3.so.2.1};SERVER=db;DATABASE=SBO;UID=sa;PWD=pw;"
         "Encrypt=no"_s},
        {BuildConnString(u"MyDsn"_s, u"u=1"_s, u"pw"_s, u""_s), pg, u"DSN=MyDsn;UID={u=1};PWD=pw"_s},
        {BuildConnString(u"db"_s, u"sa"_s, u" pw "_s, u"SBO"_s), u"FreeTDS"_s,
         u"DRIVER={FreeTDS};SERVER=db;DATABASE=SBO;UID=sa;PWD={ pw };TDS_Version=7.4;ClientCharset=UTF-8"_s},
        {BuildConnString(u"db"_s, u"sa"_s, u"{pw"_s, u"SBO"_s), u"FreeTDS"_s,
         u"DRIVER={FreeTDS};SERVER=db;DATABASE=SBO;UID=sa;PWD={{pw};TDS_Version=7.4;ClientCharset=UTF-8"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionTarget::parse(c.connString).odbcString(c.driver), c.odbc) << c.connString.toStdString();
    for (const QString& text : {QString(), u"Server=x;Database=y"_s, u"Provider=sqloledb;Data Source=x"_s})
        EXPECT_EQ(failureOf([&] { ConnectionTarget::parse(text); }),
                  u"The connection string is not of a kind this program can open."_s)
            << text.toStdString();
}

}  // namespace
}  // namespace pelmar::test
