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

TEST(BackgroundSink, TheStoringSidesFailureReachesTheMakerAndStopsIt)
{
    KeepingSink target(3000);
    BackgroundSink sink(target);
    int made = 0;
    const QString failure = failureOf([&] {
        for (; made < 100000; ++made)
            sink.add(kCards, {made});
        sink.finish();
    });
    EXPECT_EQ(failure, u"database or disk is full"_s);
    EXPECT_LT(made, 100000) << "add() threw it before every row was made";
    EXPECT_EQ(target.kept.size(), 3000) << "and nothing after the refused row was stored";
}

TEST(BackgroundSink, AFailureInTheLastBatchComesOutOfFinish)
{
    KeepingSink target(10000);
    BackgroundSink sink(target);
    for (int row = 0; row < 10001; ++row)
        sink.add(kCards, {row});
    EXPECT_EQ(failureOf([&] { sink.finish(); }), u"database or disk is full"_s);
    EXPECT_EQ(target.kept.size(), 10000);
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
