#include "common/Fields.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar {
namespace {

// Letters and messages merge a column's text as it stands, whatever type the engine's client
// read the column as: a date as the office writes it, an amount in digits.
TEST(FieldTextTest, DatesTimesAndAmountsReadAsAPersonWritesThem)
{
    const QList<std::pair<QVariant, QString>> cases = {
        {QVariant(QMetaType::fromType<QDateTime>()), u""_s},
        {QDate(2024, 1, 5), u"05/01/2024"_s},
        {QDateTime(QDate(2024, 1, 5), QTime(0, 0)), u"05/01/2024"_s},
        {QDateTime(QDate(2024, 12, 31), QTime(9, 30, 15)), u"31/12/2024 09:30:15"_s},
        {QDateTime(QDate(2024, 1, 5), QTime(0, 0, 0, 1)), u"05/01/2024 00:00:00"_s},
        {QTime(23, 5, 9), u"23:05:09"_s},
        {100000.0, u"100000"_s},
        {-1234567.25, u"-1234567.25"_s},
        {0.00005, u"0.00005"_s},
        {1e20, u"100000000000000000000"_s},
        {qlonglong(12345678901), u"12345678901"_s},
        {u" כהן "_s, u" כהן "_s},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FieldText(value), text) << value.metaType().name();
}

}  // namespace
}  // namespace pelmar
