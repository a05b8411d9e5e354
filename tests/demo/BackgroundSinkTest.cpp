#include "common/Failure.h"
#include "demo/BackgroundSink.h"
#include "demo/CompanySchema.h"
#include "support/FailureOf.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// Keeps what it is given; refuses the row numbered failAt, as a full disk would.
class KeepingSink : public RowSink {
public:
    explicit KeepingSink(int failAt = -1) : failAt_(failAt) {}
    void add(const TableSchema& table, const QVariantList& values) override
    {
        if (values.value(0).toInt() == failAt_)
            throw Failure(u"database or disk is full"_s, 13);
        kept << table.name + u' ' + values.value(0).toString();
    }
    QStringList kept;

private:
    int failAt_;
};

const TableSchema kCards{u"OCRD"_s, {u"CardCode"_s}, {u"CardCode INTEGER"_s}, u"CardCode"_s, {}};
const TableSchema kContacts{u"OCPR"_s, {u"CntctCode"_s}, {u"CntctCode INTEGER"_s}, u"CntctCode"_s, {}};

TEST(BackgroundSink, EveryRowArrivesInTheOrderItCameAcrossBatches)
{
    KeepingSink target;
    BackgroundSink sink(target);
    QStringList expected;
    for (int row = 0; row < 10001; ++row) {
        const TableSchema& table = row % 3 == 0 ? kContacts : kCards;
        sink.add(table, {row});
        expected << table.name + u' ' + QString::number(row);
    }
    sink.finish();
    EXPECT_EQ(target.kept, expected);
}

TEST(BackgroundSink, TheStoringSidesFailureReachesTheMakerFromAddOrFinishAndStopsIt)
{
    // Refused early, add() throws it before every row is made; refused in the last batch,
    // finish() does. Nothing after the refused row is stored.
    for (const auto& [failAt, rows, fromAdd] : {std::tuple{3000, 100000, true}, {10000, 10001, false}}) {
        KeepingSink target(failAt);
        BackgroundSink sink(target);
        int made = 0;
        EXPECT_EQ(failureOf([&, rows = rows] {
                      for (; made < rows; ++made)
                          sink.add(kCards, {made});
                      sink.finish();
                  }),
                  u"database or disk is full"_s);
        EXPECT_EQ(made < rows, fromAdd) << failAt;
        EXPECT_EQ(target.kept.size(), failAt);
    }
}

TEST(BackgroundSink, WithoutFinishOnlyTheBatchesHandedOverAreStored)
{
    KeepingSink target;
    {
        BackgroundSink sink(target);
        for (int row = 0; row < 20000; ++row)
            sink.add(kCards, {row});
    }
    EXPECT_EQ(target.kept.size(), 9 * 2048) << "the last, unfinished batch is not";
    for (int row = 0; row < target.kept.size(); ++row)
        ASSERT_EQ(target.kept[row], u"OCRD "_s + QString::number(row));
}

}  // namespace
}  // namespace pelmar::test
