#include "demo/CompanyGenerator.h"
#include "demo/CompanySchema.h"
#include "support/QtPrinting.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelmar::test
